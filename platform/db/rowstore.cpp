/*
 * Keeps fetched row values compactly: each row is a run of 64-bit words, first its columns' type
 * bytes packed eight to a word, then one slot per column. A slot holds an integer, the bits of a
 * double, a Julian day, a packed date-time, an index into m_others, or a text's block and offset.
 * Rows live in blocks that hold a power-of-two count of rows. Texts go length-prefixed into shared
 * UTF-16 blocks through beginText and endText, and UTF-8 is decoded straight into that room.
 * reset() fixes the row width, and appendRow() must run before any set call on that row.
 */
#include "rowstore.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// A date-time slot holds the Julian day above the milliseconds of the day; day 2460000 at 12:00 is
// (2460000 << 27) | 43200000.
constexpr uint64_t MsecsPerDayBits = 27; // 86,400,000 < 2^27
constexpr char16_t ByteOrderMark = 0xFEFF;

// Well-formed UTF-8 decoded into UTF-16, in one pass that short texts of Latin and Chinese
// letters go through quickly; the length written, or -1 for anything the general decoder must
// judge (a malformed sequence, a byte order mark at the start, which it drops: ReadBackText).
qsizetype decodeUtf8(const uchar *s, qsizetype bytes, char16_t *to)
{
    const uchar *const end = s + bytes;
    char16_t *const start = to;
    // EF BB BF is U+FEFF encoded, so the general decoder gets the text and drops that mark.
    if (bytes >= 3 && s[0] == 0xef && s[1] == 0xbb && s[2] == 0xbf)
        return -1;
    while (s < end) {
        const uint c = *s;
        if (c < 0x80) {
            *to++ = static_cast<char16_t>(c);
            ++s;
        } else if (c >= 0xe0 && c < 0xf0 && end - s >= 3) {
            const uint c1 = s[1];
            const uint c2 = s[2];
            const uint u = ((c & 0x0f) << 12) | ((c1 & 0x3f) << 6) | (c2 & 0x3f);
            // Rejects a bad continuation byte, an overlong form below U+0800 and an encoded
            // surrogate.
            if ((c1 & 0xc0) != 0x80 || (c2 & 0xc0) != 0x80 || u < 0x800 ||
                (u >= 0xd800 && u < 0xe000))
                return -1;
            *to++ = static_cast<char16_t>(u);
            s += 3;
        } else if (c >= 0xc2 && c < 0xe0 && end - s >= 2) {
            const uint c1 = s[1];
            if ((c1 & 0xc0) != 0x80)
                return -1;
            *to++ = static_cast<char16_t>(((c & 0x1f) << 6) | (c1 & 0x3f));
            s += 2;
        } else if (c >= 0xf0 && c < 0xf5 && end - s >= 4) {
            const uint c1 = s[1];
            const uint c2 = s[2];
            const uint c3 = s[3];
            const uint u =
                ((c & 0x07) << 18) | ((c1 & 0x3f) << 12) | ((c2 & 0x3f) << 6) | (c3 & 0x3f);
            // Rejects overlong forms below U+10000 and anything past U+10FFFF.
            if ((c1 & 0xc0) != 0x80 || (c2 & 0xc0) != 0x80 || (c3 & 0xc0) != 0x80 || u < 0x10000 ||
                u > 0x10ffff)
                return -1;
            *to++ = static_cast<char16_t>(0xd800 + ((u - 0x10000) >> 10));
            *to++ = static_cast<char16_t>(0xdc00 + ((u - 0x10000) & 0x3ff));
            s += 4;
        } else {
            // A stray continuation byte, a lead of F5 or above, or a truncated sequence.
            return -1;
        }
    }
    // The count of UTF-16 chars written, never more than `bytes`.
    return to - start;
}

} // namespace

QStringView ReadBackText(QStringView written)
{
    qsizetype first = 0;
    // Every leading mark is dropped, not just one; an empty view stays empty.
    while (first < written.size() && written.at(first) == ByteOrderMark)
        ++first;
    return written.sliced(first);
}

RowStore::RowStore(int columns)
{
    reset(columns);
}

void RowStore::reset(int columns)
{
    m_columns = columns;
    // With 10 columns there are 2 tag words, so each row takes 12 words.
    m_tagWords = (columns + 7) / 8;
    m_rowWords = m_tagWords + columns;
    // Rows per block are rounded down to a power of two. With 8188 block words and 12-word rows,
    // 682 rows fit, so the shift is 9, giving 512 rows and 6144 words per block. A row wider than
    // a block still gets a block to itself.
    const int fits = std::max(1, BlockWords / std::max(1, m_rowWords));
    m_rowShift = std::bit_width(static_cast<unsigned>(fits)) - 1;
    m_rowMask = (size_t(1) << m_rowShift) - 1;
    const size_t blockWords = (m_rowMask + 1) * static_cast<size_t>(m_rowWords);
    // Blocks hold whole rows only: those kept for rows of another width go.
    if (blockWords != m_blockWords)
        m_rowBlocks.clear();
    m_blockWords = blockWords;
    // The counts restart but the allocations stay. A text capacity of 0 makes the first beginText
    // start a block.
    m_rows = 0;
    m_rowBlocksUsed = 0;
    m_textBlocksUsed = 0;
    m_textUsed = m_textCapacity = 0;
    m_others.clear();
    // Blocks past KeptBlocks are freed, so one huge result keeps no more than that.
    if (m_rowBlocks.size() > KeptBlocks)
        m_rowBlocks.resize(KeptBlocks);
    if (m_textBlocks.size() > KeptBlocks)
        m_textBlocks.resize(KeptBlocks);
}

int RowStore::appendRow()
{
    // A block is taken when the row index reaches a multiple of the rows per block; a kept block
    // is reused, and memory is allocated only for an empty entry.
    if ((static_cast<size_t>(m_rows) & m_rowMask) == 0) {
        if (m_rowBlocksUsed == m_rowBlocks.size())
            m_rowBlocks.emplace_back();
        std::unique_ptr<uint64_t[]> &block = m_rowBlocks[m_rowBlocksUsed++];
        if (!block)
            block.reset(new uint64_t[m_blockWords]);
    }
    const int row = m_rows++;
    // Zeroing makes every tag Null and every slot 0, so unset columns read as null.
    std::memset(rowData(row), 0, static_cast<size_t>(m_rowWords) * sizeof(uint64_t));
    return row;
}

void RowStore::startTextBlock(qsizetype needed)
{
    if (m_textBlocksUsed == m_textBlocks.size())
        m_textBlocks.emplace_back();
    QString::DataPointer &block = m_textBlocks[m_textBlocksUsed];
    // Block sizes start at 512 chars and double with each block already in use, up to
    // TextBlockChars. The third block gets 2048 chars, unless `needed` is larger.
    const qsizetype size = std::max(
        needed, std::min<qsizetype>(TextBlockChars, qsizetype(FirstTextBlockChars)
                                                        << std::min<size_t>(m_textBlocksUsed, 8)));
    ++m_textBlocksUsed;
    // A block still shared by a string read before stays with that string.
    if (block.needsDetach() || block.constAllocatedCapacity() < size)
        block = QString::DataPointer(QTypedArrayData<char16_t>::allocate(size));
    m_textUsed = 0;
    // A long text fills its block alone.
    m_textCapacity = needed > TextBlockChars ? needed : block.constAllocatedCapacity();
}

uint64_t RowStore::storeText(const char16_t *text, qsizetype size)
{
    // beginText has reserved three chars more, for the two length chars and the closing null.
    std::memcpy(beginText(size), text, sizeof(char16_t) * static_cast<size_t>(size));
    return endText(size);
}

void RowStore::set(int row, int column, const QVariant &value)
{
    uint8_t &tag = tags(row)[column];
    uint64_t &slot = rowData(row)[m_tagWords + column];
    // A null of any type is stored as Null, and its type is lost.
    if (value.isNull()) {
        tag = Null;
        slot = 0;
        return;
    }
    const void *data = value.constData();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        tag = Int;
        // Unsigned bits are kept as they are and read back as qint64.
        std::memcpy(&slot, data, sizeof slot);
        return;
    case QMetaType::Double:
        tag = Double;
        std::memcpy(&slot, data, sizeof slot);
        return;
    case QMetaType::QString: {
        const auto *text = static_cast<const QString *>(data);
        tag = Text;
        slot = storeText(reinterpret_cast<const char16_t *>(text->constData()), text->size());
        return;
    }
    case QMetaType::Int: {
        tag = Int;
        const qint64 v = *static_cast<const int *>(data);
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: {
        tag = Int;
        const qint64 v = value.toLongLong();
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::Float: {
        tag = Double;
        const double v = value.toDouble();
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::Bool:
        tag = Bool;
        slot = value.toBool() ? 1 : 0;
        return;
    case QMetaType::QDateTime: {
        // Only the date and time the value shows are kept; its time zone goes.
        const QDateTime dt = value.toDateTime();
        setDateTime(row, column, dt.date(), dt.time());
        return;
    }
    case QMetaType::QDate:
        tag = Date;
        slot = static_cast<uint64_t>(value.toDate().toJulianDay());
        return;
    default:
        // Blobs and any other types stay as QVariants. The slot is their index into m_others,
        // which reset() empties.
        tag = value.typeId() == QMetaType::QByteArray ? Bytes : Other;
        slot = m_others.size();
        m_others.push_back(value);
        return;
    }
}

void RowStore::setText(int row, int column, const char16_t *text, qsizetype length)
{
    tags(row)[column] = Text;
    slot(row, column) = storeText(text, length);
}

void RowStore::setUtf8Text(int row, int column, const char *text, qsizetype bytes)
{
    // A UTF-8 text never has more UTF-16 chars than bytes.
    char16_t *to = beginText(bytes);
    // When the fast path gives up, Qt's stateless decoder rewrites the reserved room from its
    // start. It returns the end of what it wrote.
    qsizetype length = decodeUtf8(reinterpret_cast<const uchar *>(text), bytes, to);
    if (length < 0) {
        auto *start = reinterpret_cast<QChar *>(to);
        length = m_utf8.appendToBuffer(start, QByteArrayView(text, bytes)) - start;
    }
    uint64_t *data = rowData(row);
    reinterpret_cast<uint8_t *>(data)[column] = Text;
    data[m_tagWords + column] = endText(length);
}

void RowStore::setDateTime(int row, int column, const QDate &date, const QTime &time)
{
    tags(row)[column] = DateTime;
    // Packed as in MsecsPerDayBits.
    slot(row, column) = (static_cast<uint64_t>(date.toJulianDay()) << MsecsPerDayBits) |
                        static_cast<uint64_t>(time.msecsSinceStartOfDay());
}

bool RowStore::dateTime(int row, int column, QDate *date, QTime *time) const
{
    const uint64_t slot = rowData(row)[m_tagWords + column];
    switch (tags(row)[column]) {
    case Null:
        *date = QDate();
        *time = QTime();
        return true;
    case DateTime:
        *date = QDate::fromJulianDay(static_cast<qint64>(slot >> MsecsPerDayBits));
        *time =
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(slot & ((1u << MsecsPerDayBits) - 1)));
        return true;
    case Date:
        *date = QDate::fromJulianDay(static_cast<qint64>(slot));
        *time = QTime(0, 0);
        return true;
    default:
        // Other kinds return false and leave date and time as they were.
        return false;
    }
}

bool RowStore::isNull(int row, int column) const
{
    return tags(row)[column] == Null;
}

QVariant RowStore::get(int row, int column) const
{
    const uint64_t slot = rowData(row)[m_tagWords + column];
    switch (tags(row)[column]) {
    case Null:
        return {};
    case Int: {
        qint64 v;
        std::memcpy(&v, &slot, sizeof v);
        return v;
    }
    case Double: {
        double v;
        std::memcpy(&v, &slot, sizeof v);
        return v;
    }
    case Bool:
        return slot != 0;
    case Text:
        // The string shares the text block rather than copying it.
        return text(slot);
    case DateTime: {
        QDate date;
        QTime time;
        dateTime(row, column, &date, &time);
        return QDateTime(date, time);
    }
    case Date:
        return QDate::fromJulianDay(static_cast<qint64>(slot));
    default:
        return m_others[slot];
    }
}
