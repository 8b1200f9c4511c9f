#include "compoundfile.h"

#include <QtEndian>
#include <vector>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr int HeaderFatSectors = 109;
constexpr int EntrySize = 128;
constexpr int MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;

void damaged()
{
    throw XlsDamaged{};
}

quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Every sector belongs to one structure at most: a sector met a second time, in a loop or in
// two chains, is damage, so no chain can grow beyond the file's own sectors.
class Container
{
public:
    explicit Container(const QByteArray &file) : m_file(file)
    {
        const int shift = qFromLittleEndian<quint16>(file.constData() + 0x1E);
        if (shift != 9 && shift != 12)
            damaged();
        m_sectorSize = 1 << shift;
        if (file.size() < 2 * m_sectorSize)
            damaged();
        m_sectors = quint32(file.size() / m_sectorSize - 1);
        m_owned.assign(m_sectors, false);
        readFat();
        m_directory = chain(header(0x30), -1);
        if (m_directory.size() < EntrySize || m_directory.at(0x42) != 5)
            damaged();
        checkEntries();
        // A file whose streams are all large enough for ordinary sectors has no mini table.
        const QByteArray miniFat = chain(header(0x3C), -1);
        m_miniFat.resize(miniFat.size() / 4);
        if (!m_miniFat.empty())
            qFromLittleEndian<quint32>(miniFat.constData(), m_miniFat.size(), m_miniFat.data());
        const quint32 rootSize = entrySize(0);
        if (rootSize > 0)
            m_miniStream = chain(read32(m_directory, 0x74), rootSize);
    }

    QByteArray stream(const QString &name)
    {
        for (qsizetype at = 0; at + EntrySize <= m_directory.size(); at += EntrySize) {
            const int nameBytes = qFromLittleEndian<quint16>(m_directory.constData() + at + 0x40);
            // A name holds one character at least before its closing null.
            if (m_directory.at(at + 0x42) != 2 || nameBytes < 4)
                continue;
            QString entryName(nameBytes / 2 - 1, Qt::Uninitialized);
            qFromLittleEndian<quint16>(m_directory.constData() + at, entryName.size(),
                                       entryName.data());
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = read32(m_directory, at + 0x74);
            const quint32 size = entrySize(at / EntrySize);
            return size < MiniStreamCutoff ? miniChain(start, size) : chain(start, size);
        }
        return {};
    }

private:
    quint32 header(qsizetype at) const { return read32(m_file, at); }
    qsizetype sectorOffset(quint32 sector) const { return (qsizetype(sector) + 1) * m_sectorSize; }
    void claim(quint32 sector)
    {
        if (sector >= m_sectors || m_owned[sector])
            damaged();
        m_owned[sector] = true;
    }

    // The allocation table: its sectors are listed in the header and then in a chain of
    // further list sectors, which ends at its first repeat.
    void readFat()
    {
        const quint32 fatSectors = header(0x2C);
        if (fatSectors == 0 || fatSectors > m_sectors || header(0x48) > m_sectors)
            damaged();
        std::vector<quint32> listed;
        for (int i = 0; i < HeaderFatSectors && listed.size() < fatSectors; ++i)
            listed.push_back(header(0x4C + 4 * i));
        std::vector<bool> visited(m_sectors);
        const int perSector = m_sectorSize / 4 - 1;
        for (quint32 next = header(0x44);
             listed.size() < fatSectors && next < m_sectors && !visited[next];) {
            visited[next] = true;
            claim(next);
            const qsizetype at = sectorOffset(next);
            for (int i = 0; i < perSector && listed.size() < fatSectors; ++i)
                listed.push_back(read32(m_file, at + 4 * i));
            next = read32(m_file, at + 4 * perSector);
        }
        if (listed.size() < fatSectors)
            damaged();
        for (quint32 sector : listed) {
            claim(sector);
            const qsizetype at = sectorOffset(sector);
            for (int i = 0; i < m_sectorSize / 4 && m_fat.size() < m_sectors; ++i)
                m_fat.push_back(read32(m_file, at + 4 * i));
        }
    }

    // The entries in use name themselves within their 64 bytes and are of a known kind.
    void checkEntries() const
    {
        for (qsizetype at = 0; at + EntrySize <= m_directory.size(); at += EntrySize) {
            const int type = m_directory.at(at + 0x42);
            const int nameBytes = qFromLittleEndian<quint16>(m_directory.constData() + at + 0x40);
            if (type < 0 || type > 5 || (type != 0 && (nameBytes > 64 || nameBytes % 2 != 0)))
                damaged();
        }
    }

    quint32 entrySize(qsizetype entry) const
    {
        const qsizetype at = entry * EntrySize;
        // Only the larger sectors' format keeps a high half; files of small sectors may leave
        // anything in it.
        if (m_sectorSize > 512 && read32(m_directory, at + 0x7C) != 0)
            damaged();
        return read32(m_directory, at + 0x78);
    }

    // A chain's bytes: `size` of them, or the whole chain when `size` is negative. A chain
    // that ends early or leaves the table is damage.
    QByteArray chain(quint32 sector, qint64 size)
    {
        if (size > qint64(m_fat.size()) * m_sectorSize)
            damaged();
        QByteArray bytes;
        while (size < 0 || bytes.size() < size) {
            if (sector == EndOfChain && size < 0)
                break;
            if (sector >= m_fat.size())
                damaged();
            claim(sector);
            bytes.append(m_file.constData() + sectorOffset(sector), m_sectorSize);
            sector = m_fat[sector];
        }
        if (size >= 0)
            bytes.truncate(size);
        return bytes;
    }

    QByteArray miniChain(quint32 sector, qint64 size) const
    {
        const quint32 count = quint32(
            std::min<qsizetype>(m_miniStream.size() / MiniSectorSize, qsizetype(m_miniFat.size())));
        if (size > qint64(count) * MiniSectorSize)
            damaged();
        std::vector<bool> seen(count);
        QByteArray bytes;
        while (bytes.size() < size) {
            if (sector >= count || seen[sector])
                damaged();
            seen[sector] = true;
            bytes.append(m_miniStream.constData() + qsizetype(sector) * MiniSectorSize,
                         MiniSectorSize);
            sector = m_miniFat[sector];
        }
        bytes.truncate(size);
        return bytes;
    }

    const QByteArray &m_file;
    int m_sectorSize = 512;
    quint32 m_sectors = 0;
    std::vector<bool> m_owned;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

} // namespace

bool IsCompoundFile(const QByteArray &file)
{
    return file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
}

QByteArray CompoundStream(const QByteArray &file, const QStringList &names)
{
    if (!IsCompoundFile(file) || file.size() < 512)
        damaged();
    Container container(file);
    for (const QString &name : names) {
        const QByteArray bytes = container.stream(name);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}
