/*
 * Builds spreadsheet files byte by byte. Little-endian field writers and `record` make BIFF
 * records (type, body length, body), and `bof` opens a substream. `bareSheet`, `bookOfSheets` and
 * `workbookStream` join records into whole streams, whose sheet-naming records carry the byte
 * offset of that sheet's BOF. `compoundFile` then wraps a BIFF5 or BIFF8 stream in a compound file
 * laid out as header, allocation table, one directory sector and the stream's sectors. Each
 * function returns a new byte array and keeps no state between calls.
 */
#include "workbookbytes.h"

#include <QtEndian>

namespace WorkbookBytes {
namespace {

// Each allocation-table sector holds Sector / 4 = 128 entries of four bytes.
constexpr int Sector = 512;
// Markers for the allocation table and directory: Free for no sector or no sibling, EndOfChain to
// end a chain, FatSector for a sector that holds the table itself.
constexpr quint32 Free = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;

// A 128-byte directory entry. It holds the name in UTF-16 little-endian from offset 0 and the
// name's byte length, terminating zero included, at 0x40 ("Workbook", 8 characters, gives 18). It
// has no siblings and `child` as its only link down, then the stream's first sector and its size.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 start, quint32 size,
                          quint32 child)
{
    QByteArray entry(128, '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), entry.data() + 2 * i);
    qToLittleEndian<quint16>(quint16(2 * (name.size() + 1)), entry.data() + 0x40);
    entry[0x42] = char(type);
    entry[0x43] = 1; // black
    qToLittleEndian<quint32>(Free, entry.data() + 0x44);
    qToLittleEndian<quint32>(Free, entry.data() + 0x48);
    qToLittleEndian<quint32>(child, entry.data() + 0x4C);
    qToLittleEndian<quint32>(start, entry.data() + 0x74);
    qToLittleEndian<quint32>(size, entry.data() + 0x78);
    return entry;
}

// A BOF record body: the version word, the substream kind, then `extra` zero bytes.
QByteArray bof(quint16 type, quint16 version, quint16 kind, int extra)
{
    return record(type, u16(version) + u16(kind) + QByteArray(extra, '\0'));
}

} // namespace

// The four-byte header is the type and the body's length, both 16-bit little-endian; the length is
// cut to 16 bits.
QByteArray record(quint16 type, const QByteArray &body)
{
    return u16(type) + u16(quint16(body.size())) + body;
}

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray number(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray unicodeString(const QString &text)
{
    // The 0x01 flag after the length marks the characters as 16-bit, so "ab" gives 02 00 01 61 00
    // 62 00.
    QByteArray bytes = u16(quint16(text.size())) + '\x01';
    for (const QChar c : text)
        bytes += u16(c.unicode());
    return bytes;
}

// The same eight-byte double that `number` writes.
QByteArray numberResult(double value)
{
    return number(value);
}

QByteArray textResult()
{
    // The three non-number results share the trailing FF FF and differ in their first byte; for an
    // error, byte 2 holds the code.
    return QByteArray::fromHex("000000000000ffff");
}

QByteArray errorResult(quint8 code)
{
    QByteArray result = QByteArray::fromHex("020000000000ffff");
    result[2] = char(code);
    return result;
}

QByteArray emptyTextResult()
{
    return QByteArray::fromHex("030000000000ffff");
}

QByteArray bareSheet(int version, const QByteArray &records)
{
    // `version` 2, 3 or 4 picks the BOF type by index and goes in the high byte of the version
    // word: 3 gives type 0x0209 and version 0x0300. BIFF2's BOF gets no extra bytes, the others
    // get two.
    const quint16 types[] = {0x0009, 0x0209, 0x0409};
    return bof(types[version - 2], quint16(version << 8), 0x0010, version == 2 ? 0 : 2) + records +
           record(0x000A, {});
}

QByteArray bookOfSheets(const QByteArray &globals,
                        const QList<std::pair<quint16, QByteArray>> &sheets)
{
    // The globals' BOF carries kind 0x0100; each sheet follows its naming record.
    QByteArray stream = bof(0x0409, 0x0400, 0x0100, 2) + globals;
    for (const auto &[kind, records] : sheets) {
        const QByteArray name = "\x06Sheet1";
        // The sheet's BOF offset is the stream so far plus the naming record's 4-byte header,
        // 4-byte offset and 7-byte name: with 100 bytes so far it is 115. Every sheet is named
        // Sheet1.
        const quint32 sheet = quint32(stream.size() + 4 + 4 + name.size());
        stream += record(0x008F, u32(sheet) + name) + bof(0x0409, 0x0400, kind, 2) + records +
                  record(0x000A, {});
    }
    // One more EOF, after the last sheet, closes the workbook records.
    return stream + record(0x000A, {});
}

QByteArray workbookStream(int version, const QByteArray &globals, const QByteArray &cells)
{
    // BIFF8 differs in its version word, in 12 extra BOF bytes rather than 4, and in a flag byte
    // after the name's length (8 bytes against 7).
    const quint16 biff = version == 8 ? 0x0600 : 0x0500;
    const int extra = version == 8 ? 12 : 4;
    const QByteArray sheetName = version == 8 ? QByteArray("\x06\x00Sheet1", 8) : "\x06Sheet1";
    const QByteArray head = bof(0x0809, biff, 0x0005, extra) + globals;
    const QByteArray eof = record(0x000A, {});
    // The naming record is header 4, offset 4, two zero bytes and the name. With BIFF8 and no
    // globals, the first BOF is 20 bytes, so the worksheet's BOF starts at 20 + 18 + 4 = 42.
    const qsizetype boundSheet = 4 + 4 + 2 + sheetName.size();
    const quint32 sheet = quint32(head.size() + boundSheet + eof.size());
    return head + record(0x0085, u32(sheet) + QByteArray(2, '\0') + sheetName) + eof +
           bof(0x0809, biff, 0x0010, extra) + cells + eof;
}

QByteArray compoundFile(const QByteArray &stream, const QString &name)
{
    QByteArray data = stream;
    // The stream is padded to at least 4,096 bytes so it takes ordinary sectors; `size` keeps this
    // length before rounding up to whole sectors.
    data.append(std::max<qsizetype>(4096 - data.size(), 0), '\0');
    const quint32 size = quint32(data.size());
    data.append((Sector - data.size() % Sector) % Sector, '\0');
    const quint32 dataSectors = quint32(data.size() / Sector);
    // Sectors: the table, the directory, then the stream.
    quint32 fatSectors = 1;
    // The table must list its own sectors, the directory and the data. 4,096 bytes of data are 8
    // sectors, and one table sector suffices since 128 ≥ 1 + 1 + 8.
    while (fatSectors * (Sector / 4) < fatSectors + 1 + dataSectors)
        ++fatSectors;
    // The header's list at 0x4C has room for 109 table sectors.
    if (fatSectors > 109)
        qFatal("workbook too large for the header's table list");
    // Sectors are counted from the first one after the 512-byte header: the table, then the
    // directory, then the stream.
    const quint32 directory = fatSectors;
    const quint32 first = directory + 1;
    QByteArray fat;
    for (quint32 s = 0; s < fatSectors; ++s)
        fat += u32(FatSector);
    // The directory takes one sector, so its chain ends at once. Each data sector links to the
    // next, and the last one ends the chain.
    fat += u32(EndOfChain);
    for (quint32 s = 0; s < dataSectors; ++s)
        fat += u32(s + 1 == dataSectors ? EndOfChain : first + s + 1);
    while (fat.size() < qsizetype(fatSectors) * Sector)
        fat += u32(Free);

    // The root entry (type 5) starts no mini stream and points down to entry 1, the stream (type
    // 2), at sector `first` with its unrounded size.
    QByteArray entries = directoryEntry(QStringLiteral("Root Entry"), 5, EndOfChain, 0, 1) +
                         directoryEntry(name, 2, first, size, Free);
    // Two 128-byte entries are padded to fill one sector.
    entries.append(Sector - entries.size(), '\0');

    QByteArray header(Sector, '\0');
    // The compound-file signature, then byte order FFFE, sector shift 9 for 512-byte sectors,
    // shift 6 for mini sectors, the table's sector count, the directory's sector and the
    // 4,096-byte threshold. EndOfChain at 0x3C and 0x44 means no mini table and no extra table
    // list.
    header.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    qToLittleEndian<quint16>(0x003E, header.data() + 0x18);
    qToLittleEndian<quint16>(0x0003, header.data() + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, header.data() + 0x1C);
    qToLittleEndian<quint16>(9, header.data() + 0x1E);
    qToLittleEndian<quint16>(6, header.data() + 0x20);
    qToLittleEndian<quint32>(fatSectors, header.data() + 0x2C);
    qToLittleEndian<quint32>(directory, header.data() + 0x30);
    qToLittleEndian<quint32>(4096, header.data() + 0x38);
    qToLittleEndian<quint32>(EndOfChain, header.data() + 0x3C);
    qToLittleEndian<quint32>(EndOfChain, header.data() + 0x44);
    // The first `fatSectors` slots name table sectors 0, 1, …; the rest are Free.
    for (quint32 i = 0; i < 109; ++i)
        qToLittleEndian<quint32>(i < fatSectors ? i : Free, header.data() + 0x4C + 4 * i);
    return header + fat + entries + data;
}

} // namespace WorkbookBytes
