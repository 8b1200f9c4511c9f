#include "compoundfile.h"

#include <QtEndian>
#include <vector>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;

class Container
{
public:
    explicit Container(const QByteArray &file) : m_file(file) {}

    bool open()
    {
        if (!m_file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) || m_file.size() < 512)
            return false;
        const int shift = u16(0x1E);
        if (shift != 9 && shift != 12)
            return false;
        m_sectorSize = 1 << shift;
        // The sectors of the allocation table: 109 listed in the header, the rest in a chain.
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(u32(0x4C + 4 * i));
        quint32 next = u32(0x44);
        for (quint32 n = 0; n < u32(0x48) && next < EndOfChain && n < sectorCount(); ++n) {
            const qsizetype at = sectorOffset(next);
            if (at < 0)
                return false;
            for (int i = 0; i < m_sectorSize / 4 - 1; ++i)
                fatSectors.push_back(u32(at + 4 * i));
            next = u32(at + m_sectorSize - 4);
        }
        for (quint32 sector : fatSectors) {
            const qsizetype at = sector < EndOfChain ? sectorOffset(sector) : -1;
            if (at < 0)
                continue;
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(at + 4 * i));
        }
        m_directory = chain(u32(0x30), -1);
        const QByteArray miniFatBytes = chain(u32(0x3C), -1);
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            m_miniFat.push_back(qFromLittleEndian<quint32>(miniFatBytes.constData() + i));
        m_cutoff = u32(0x38);
        if (m_directory.size() < 128)
            return false;
        m_miniStream = chain(entryU32(0, 0x74), entryU32(0, 0x78));
        return true;
    }

    QByteArray stream(const QString &name) const
    {
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const int nameBytes = qFromLittleEndian<quint16>(m_directory.constData() + at + 0x40);
            if (m_directory.at(at + 0x42) != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entryName =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + at),
                                   nameBytes / 2 - 1);
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = qFromLittleEndian<quint32>(m_directory.constData() + at + 0x74);
            const quint32 size = qFromLittleEndian<quint32>(m_directory.constData() + at + 0x78);
            return size < m_cutoff ? miniChain(start, size) : chain(start, size);
        }
        return {};
    }

private:
    quint32 sectorCount() const { return quint32(m_file.size() / m_sectorSize); }
    qsizetype sectorOffset(quint32 sector) const
    {
        const qint64 at = (qint64(sector) + 1) * m_sectorSize;
        return at + m_sectorSize <= m_file.size() ? qsizetype(at) : -1;
    }
    quint32 u32(qsizetype at) const
    {
        return at + 4 <= m_file.size() ? qFromLittleEndian<quint32>(m_file.constData() + at)
                                       : EndOfChain;
    }
    int u16(qsizetype at) const { return qFromLittleEndian<quint16>(m_file.constData() + at); }
    quint32 entryU32(qsizetype entry, int field) const
    {
        return qFromLittleEndian<quint32>(m_directory.constData() + entry * 128 + field);
    }

    // The sectors of a chain, at most `size` bytes (all of it when negative); a chain that
    // leaves the file or the table, or comes back to a sector, ends there.
    QByteArray chain(quint32 sector, qint64 size) const
    {
        QByteArray bytes;
        std::vector<bool> seen(m_fat.size());
        while (sector < m_fat.size() && !seen[sector]) {
            seen[sector] = true;
            const qsizetype at = sectorOffset(sector);
            if (at < 0 || (size >= 0 && bytes.size() >= size))
                break;
            bytes += m_file.mid(at, m_sectorSize);
            sector = m_fat[sector];
        }
        return size >= 0 ? bytes.left(size) : bytes;
    }
    QByteArray miniChain(quint32 sector, qint64 size) const
    {
        QByteArray bytes;
        std::vector<bool> seen(m_miniFat.size());
        while (sector < m_miniFat.size() && !seen[sector]) {
            seen[sector] = true;
            const qsizetype at = qsizetype(sector) * 64;
            if (at + 64 > m_miniStream.size() || bytes.size() >= size)
                break;
            bytes += m_miniStream.mid(at, 64);
            sector = m_miniFat[sector];
        }
        return bytes.left(size);
    }

    const QByteArray &m_file;
    int m_sectorSize = 512;
    quint32 m_cutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

} // namespace

QByteArray CompoundStream(const QByteArray &file, const QStringList &names)
{
    Container container(file);
    if (!container.open())
        return {};
    for (const QString &name : names) {
        const QByteArray bytes = container.stream(name);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}
