/*
 * Walks the record stream of a BIFF workbook and decodes its strings. BiffRecords steps from
 * record to record and throws XlsDamaged when a length runs past the stream. PartsCursor reads a
 * record and its CONTINUE parts as one byte sequence, switching between 8- and 16-bit characters
 * where a part boundary falls inside a string. The shared strings keep every text in one QString
 * with end offsets and trim each text only when it is first asked for.
 */
#include "biffrecords.h"

#include "compoundfile.h"

#include <QtEndian>

namespace {

// Bits of the option byte that follows a string's character count.
constexpr int CharsWide = 0x01;
constexpr int HasExtension = 0x04;
constexpr int HasRuns = 0x08;

QString decodeCharacters(const char *at, qsizetype count, bool wide)
{
    if (!wide)
        return QString::fromLatin1(at, count);
    // Wide characters are little-endian 16-bit code units, converted straight into the string's
    // buffer.
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(at, count, text.data());
    return text;
}

// Reads across the parts of a record continued in CONTINUE records.
class PartsCursor
{
public:
    explicit PartsCursor(const QList<QByteArrayView> &parts) : m_parts(parts) {}

    bool atEnd()
    {
        // Empty parts and fully read parts are passed over, so atEnd is true only when no byte is
        // left in any part.
        while (m_part < m_parts.size() && m_pos == m_parts.at(m_part).size())
            nextPart();
        return m_part == m_parts.size();
    }
    // False, having read what there was, when the parts end first.
    bool read(char *out, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            if (atEnd())
                return false;
            out[i] = m_parts.at(m_part).at(m_pos++);
        }
        return true;
    }
    template <typename T> bool read(T *value)
    {
        char bytes[sizeof(T)];
        if (!read(bytes, sizeof(T)))
            return false;
        *value = qFromLittleEndian<T>(bytes);
        return true;
    }
    void skip(qint64 count)
    {
        while (count > 0 && !atEnd()) {
            const qint64 step = std::min<qint64>(count, m_parts.at(m_part).size() - m_pos);
            m_pos += step;
            count -= step;
        }
    }

    // The characters of a string: where a part ends inside them, the next part starts with
    // a byte telling whether the rest is 8- or 16-bit.
    QString characters(qsizetype count, bool wide)
    {
        QString text;
        while (count > 0) {
            if (m_part == m_parts.size())
                break;
            const QByteArrayView part = m_parts.at(m_part);
            if (m_pos == part.size()) {
                nextPart();
                quint8 flags = 0;
                if (!read(&flags))
                    break;
                wide = flags & CharsWide;
                continue;
            }
            // Only whole characters are taken: with 7 bytes left in a part, 16-bit characters and
            // a count of 10, taken is 3, which uses 6 bytes.
            const qsizetype taken = std::min<qsizetype>(count, (part.size() - m_pos) / (wide + 1));
            // A lone byte too short for a 16-bit character is dropped by moving to the part's end,
            // so the next pass reads the next part's flag byte.
            if (taken == 0) {
                m_pos = part.size();
                continue;
            }
            text += decodeCharacters(part.data() + m_pos, taken, wide);
            m_pos += taken * (wide + 1);
            count -= taken;
        }
        return text;
    }

private:
    void nextPart()
    {
        ++m_part;
        m_pos = 0;
    }

    const QList<QByteArrayView> &m_parts;
    qsizetype m_part = 0;
    qsizetype m_pos = 0;
};

} // namespace

bool BiffRecords::next()
{
    // Each record is a little-endian 16-bit type and a 16-bit length, then the body. A record at
    // offset 0 with length 10 has its body at 4, and the next record starts at 14. With fewer than
    // 4 bytes left, the walk simply ends.
    if (m_next + 4 > m_stream.size())
        return false;
    m_type = qFromLittleEndian<quint16>(m_stream.constData() + m_next);
    m_length = qFromLittleEndian<quint16>(m_stream.constData() + m_next + 2);
    m_body = m_next + 4;
    if (m_body + m_length > m_stream.size())
        throw XlsDamaged{};
    m_next = m_body + m_length;
    return true;
}

int BiffRecords::nextType() const
{
    // Peeks at the following record's type without moving; gives -1 when no full header remains.
    if (m_next + 4 > m_stream.size())
        return -1;
    return qFromLittleEndian<quint16>(m_stream.constData() + m_next);
}

QString BiffTrimmed(const QString &text)
{
    // The null character stays, so that it is refused wherever it stands, never dropped.
    const auto trimmed = [](QChar c) { return c.unicode() != 0 && c.unicode() < 33; };
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && trimmed(text.at(first)))
        ++first;
    while (end > first && trimmed(text.at(end - 1)))
        --end;
    return first == 0 && end == text.size() ? text : text.mid(first, end - first);
}

QString BiffUnicodeString(const char *at, qsizetype available, int countBytes)
{
    const QList<QByteArrayView> parts{QByteArrayView(at, available)};
    PartsCursor cursor(parts);
    quint16 count = 0;
    quint8 count8 = 0;
    quint8 flags = 0;
    if (!(countBytes == 2 ? cursor.read(&count) : cursor.read(&count8)) || !cursor.read(&flags))
        return {};
    if (countBytes == 1)
        count = count8;
    // Only the run-count and extension-size fields are skipped here. The run and extension data
    // come after the characters, outside what is read.
    cursor.skip((flags & HasRuns ? 2 : 0) + (flags & HasExtension ? 4 : 0));
    return cursor.characters(count, flags & CharsWide);
}

BiffSharedStrings::BiffSharedStrings(const QList<QByteArrayView> &parts)
{
    PartsCursor cursor(parts);
    quint32 total = 0;
    quint32 unique = 0;
    if (!cursor.read(&total) || !cursor.read(&unique))
        return;
    // Each string takes three bytes at least, whatever the count claims.
    while (size() < qsizetype(unique) && !cursor.atEnd()) {
        quint16 count = 0;
        quint8 flags = 0;
        quint16 runs = 0;
        quint32 extension = 0;
        if (!cursor.read(&count) || !cursor.read(&flags) ||
            (flags & HasRuns && !cursor.read(&runs)) ||
            (flags & HasExtension && !cursor.read(&extension)))
            break;
        // Every string goes into one buffer, and m_ends records where each one stops, so string i
        // spans m_ends[i-1] to m_ends[i].
        m_text += cursor.characters(count, flags & CharsWide);
        m_ends.append(m_text.size());
        // Formatting runs take 4 bytes each and the extension takes its stated size, both after
        // the characters.
        cursor.skip(qint64(runs) * 4 + extension);
    }
}

QString BiffSharedStrings::at(qsizetype index)
{
    // Each index is trimmed once and then served from m_taken; the index must be below size().
    auto taken = m_taken.find(index);
    if (taken == m_taken.end()) {
        const qsizetype start = index > 0 ? m_ends.at(index - 1) : 0;
        taken = m_taken.insert(index, BiffTrimmed(m_text.mid(start, m_ends.at(index) - start)));
    }
    return *taken;
}
