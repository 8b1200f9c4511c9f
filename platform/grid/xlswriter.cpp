/*
 * Builds the worksheet's binary records and either writes each one to a device in a single call or
 * appends it to a byte array. Each record is a 16-bit type, a 16-bit length of what follows, then
 * little-endian fields. The device overloads and the byte-array overloads share the same builders,
 * so both produce the same bytes. XlsCreate comes first and XlsClose last, with the cells between
 * them.
 */
#include "xlswriter.h"

#include "platform/text/gbk.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace {

enum Record : quint16 {
    Integer = 0x0002,
    Number = 0x0003,
    Label = 0x0004,
    Bof = 0x0009,
    Eof = 0x000A,
    Format = 0x001E,
    FormatCount = 0x001F,
    Font = 0x0031,
    CodePage = 0x0042,
    CellFormat = 0x0043,
};

constexpr quint16 GbkCodePage = 936;
constexpr quint16 FontHeight = 200; // twips: 10 points

constexpr int MaxText = 255;

// Records are built whole and written in one call: the device buffers, small writes cost.
class RecordBuffer
{
public:
    // The length field stays 0 until finish() fills it in, just before the record is written or
    // appended.
    explicit RecordBuffer(Record type)
    {
        put16(type);
        put16(0);
    }

    void put8(quint8 value) { m_data[m_size++] = char(value); }
    void put16(quint16 value)
    {
        qToLittleEndian(value, m_data + m_size);
        m_size += 2;
    }
    void putDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, m_data + m_size);
        m_size += 8;
    }
    // A length byte and the text in GBK, as much of it as fits. False when a character that
    // GBK cannot hold became '?'.
    bool putText(const QString &text)
    {
        bool replaced = false;
        // The text is encoded just past the slot for its length byte, which put8 then fills.
        // Gbk::encode is given at most MaxText bytes, so the length always fits one byte.
        const qsizetype length = Gbk::encode(text, m_data + m_size + 1, MaxText, '?', &replaced);
        put8(quint8(length));
        m_size += int(length);
        return !replaced;
    }
    // A cell's position and its three attribute bytes, all 0.
    void putCell(quint16 row, quint16 column)
    {
        put16(row);
        put16(column);
        put8(0), put8(0), put8(0);
    }

    bool writeTo(QIODevice *device)
    {
        // Example: a number record is 4 + 7 + 8 = 19 bytes, so its length field becomes 15.
        finish();
        return device->write(m_data, m_size) == m_size;
    }
    void appendTo(QByteArray &out)
    {
        finish();
        out.append(m_data, m_size);
    }

private:
    void finish() { qToLittleEndian(quint16(m_size - 4), m_data + 2); }

    // The largest record built here is a label: 4 header bytes, 7 cell bytes, a length byte and
    // 255 text bytes make 267 of these 268 bytes.
    char m_data[4 + 8 + MaxText + 1];
    int m_size = 0;
};

RecordBuffer bofRecord()
{
    RecordBuffer record(Bof);
    record.put16(0x0005);
    record.put16(0x0010);
    return record;
}

RecordBuffer formatCountRecord()
{
    RecordBuffer record(FormatCount);
    record.put16(std::size(XlsBuiltInFormats));
    return record;
}

RecordBuffer formatRecord(const QString &text)
{
    RecordBuffer record(Format);
    record.putText(text);
    return record;
}

// The records that follow the formats, in the order they are written.
QList<RecordBuffer> defaultRecords()
{
    RecordBuffer codePage(CodePage);
    codePage.put16(GbkCodePage);
    RecordBuffer font(Font);
    font.put16(FontHeight);
    font.put16(0); // no bold, italic, underline or strike-out
    font.putText(QStringLiteral("Arial"));
    RecordBuffer cellFormat(CellFormat); // font 0, format 0, aligned as the value wants
    for (int i = 0; i < 4; ++i)
        cellFormat.put8(0);
    return {codePage, font, cellFormat};
}

QList<RecordBuffer> beginning(const QStringList &formats)
{
    QList<RecordBuffer> records{bofRecord(), formatCountRecord()};
    for (const char *format : XlsBuiltInFormats)
        records << formatRecord(QString::fromLatin1(format));
    for (const QString &format : formats)
        records << formatRecord(format);
    records << defaultRecords();
    return records;
}

bool fitsInteger(qint64 value)
{
    // Example: 65535 fits. Both −1 and 65536 are written as number records instead.
    return value >= 0 && value <= 0xFFFF;
}

RecordBuffer integerRecord(quint16 row, quint16 column, qint64 value)
{
    RecordBuffer record(Integer);
    record.putCell(row, column);
    record.put16(quint16(value));
    return record;
}

RecordBuffer numberRecord(quint16 row, quint16 column, double value)
{
    RecordBuffer record(Number);
    record.putCell(row, column);
    record.putDouble(value);
    return record;
}

RecordBuffer labelRecord(quint16 row, quint16 column, const QString &text, bool *whole = nullptr)
{
    RecordBuffer record(Label);
    record.putCell(row, column);
    const bool held = record.putText(text);
    // whole is optional, and the device overloads pass none.
    if (whole)
        *whole = held;
    return record;
}

} // namespace

bool XlsCreate(QIODevice *device, const QStringList &formats)
{
    bool ok = true;
    // The write is placed before && so that a refused record does not stop the later ones from
    // being written. ok only remembers that a failure happened.
    for (RecordBuffer &record : beginning(formats))
        ok = record.writeTo(device) && ok;
    return ok;
}

bool XlsWriteInteger(QIODevice *device, quint16 row, quint16 column, qint64 value)
{
    if (!fitsInteger(value))
        return XlsWriteNumber(device, row, column, double(value));
    return integerRecord(row, column, value).writeTo(device);
}

bool XlsWriteNumber(QIODevice *device, quint16 row, quint16 column, double value)
{
    return numberRecord(row, column, value).writeTo(device);
}

bool XlsWriteLabel(QIODevice *device, quint16 row, quint16 column, const QString &text)
{
    return labelRecord(row, column, text).writeTo(device);
}

bool XlsClose(QIODevice *device)
{
    return RecordBuffer(Eof).writeTo(device);
}

void XlsCreate(QByteArray &out, const QStringList &formats)
{
    for (RecordBuffer &record : beginning(formats))
        record.appendTo(out);
}

void XlsWriteInteger(QByteArray &out, quint16 row, quint16 column, qint64 value)
{
    if (!fitsInteger(value))
        XlsWriteNumber(out, row, column, double(value));
    else
        integerRecord(row, column, value).appendTo(out);
}

void XlsWriteNumber(QByteArray &out, quint16 row, quint16 column, double value)
{
    numberRecord(row, column, value).appendTo(out);
}

bool XlsWriteLabel(QByteArray &out, quint16 row, quint16 column, const QString &text)
{
    bool whole = true;
    labelRecord(row, column, text, &whole).appendTo(out);
    return whole;
}

void XlsClose(QByteArray &out)
{
    RecordBuffer(Eof).appendTo(out);
}
