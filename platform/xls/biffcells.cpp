#include "biffcells.h"

#include "biffrecords.h"
#include "cellformat.h"
#include "compoundfile.h"

#include <QtEndian>
#include <cstring>

namespace {

// Record types; those of BIFF2 (a file of one sheet) carry three attribute bytes where later
// versions carry a cell format number, so their values start a byte later.
enum Record : int {
    Blank2 = 0x0001,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Formula = 0x0006, // in every version
    String2 = 0x0007,
    Bof2 = 0x0009,
    Eof = 0x000A,
    DateMode = 0x0022,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    Sst = 0x00FC,
    Continue = 0x003C,
    LabelSst = 0x00FD,
    RString = 0x00D6,
    Xf = 0x00E0,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Bof3 = 0x0209,
    Rk = 0x027E,
    Bof4 = 0x0409,
    Format = 0x041E,
    Bof = 0x0809,
};

constexpr int GbkCodePage = 936;

int u16(const char *at)
{
    return qFromLittleEndian<quint16>(at);
}

double readDouble(const char *at)
{
    const quint64 bits = qFromLittleEndian<quint64>(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A number packed into 30 bits: an integer or the high bits of a double, maybe times 100.
double rkNumber(quint32 rk)
{
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

QString errorName(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#错误");
    }
}

BiffCell boolOrError(int value, bool isError)
{
    if (isError)
        return {BiffCell::Kind::Error, errorName(value)};
    return {BiffCell::Kind::Value, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
}

class SheetReader
{
public:
    SheetReader(const QByteArray &stream, int columns) : m_stream(stream), m_columns(columns) {}

    std::optional<BiffCells> read()
    {
        BiffRecords first(m_stream, 0);
        if (!first.next())
            throw XlsDamaged{};
        if (first.type() == Bof2) {
            m_version = 2;
            readCells(0);
            return m_cells;
        }
        if (first.type() != Bof || first.length() < 4)
            throw XlsDamaged{};
        const int version = u16(first.body());
        if (version != 0x0500 && version != 0x0600)
            throw XlsDamaged{};
        m_version = version == 0x0600 ? 8 : 5;
        const qint64 sheet = readGlobals();
        if (sheet < 0)
            return std::nullopt;
        BiffRecords bof(m_stream, sheet);
        if (sheet >= m_stream.size() || !bof.next() || bof.type() != Bof)
            throw XlsDamaged{};
        readCells(sheet);
        return m_cells;
    }

private:
    // The workbook's own records before its sheets: code page, day count, number formats,
    // cell formats, shared strings, and where the first worksheet starts.
    qint64 readGlobals()
    {
        BiffRecords records(m_stream, 0);
        records.next();
        qint64 sheet = -1;
        while (records.next() && records.type() != Eof) {
            const char *body = records.body();
            const int length = records.length();
            if (records.type() == CodePage && length >= 2) {
                m_codePage = u16(body);
            } else if (records.type() == DateMode && length >= 2) {
                m_from1904 = u16(body) == 1;
            } else if (records.type() == Format && length >= 2) {
                m_formats.insert(u16(body), m_version == 8
                                                ? BiffUnicodeString(body + 2, length - 2, 2)
                                                : byteString(body + 2, length - 2, 1));
            } else if (records.type() == Xf && length >= 4) {
                m_xfFormats << u16(body + 2);
            } else if (records.type() == Sst && m_version == 8) {
                QList<QByteArrayView> parts{QByteArrayView(body, length)};
                while (records.nextType() == Continue && records.next())
                    parts << QByteArrayView(records.body(), records.length());
                m_sst = BiffSharedStrings(parts);
            } else if (records.type() == BoundSheet && length >= 6 && sheet < 0 && body[5] == 0) {
                sheet = qFromLittleEndian<quint32>(body);
            }
        }
        return sheet;
    }

    // The cell records of the sheet's own level, not those of charts embedded in it.
    void readCells(qsizetype pos)
    {
        BiffRecords records(m_stream, pos);
        int depth = 0;
        while (records.next()) {
            const int type = records.type();
            if (type == Bof2 || type == Bof3 || type == Bof4 || type == Bof) {
                ++depth;
            } else if (type == Eof) {
                if (--depth <= 0)
                    return;
            } else if (depth == 1 && records.length() >= 4) {
                if (m_version == 2)
                    readCell2(type, records.body(), records.length());
                else
                    readCell(type, records.body(), records.length());
            }
        }
    }

    void readCell2(int type, const char *body, int length)
    {
        const int row = u16(body);
        const int column = u16(body + 2);
        if (type == Integer2 && length >= 9)
            setNumber(row, column, -1, u16(body + 7));
        else if (type == Number2 && length >= 15)
            setNumber(row, column, -1, readDouble(body + 7));
        else if (type == Label2 && length >= 8)
            setText(row, column, byteString(body + 7, length - 7, 1));
        else if (type == BoolErr2 && length >= 9)
            set(row, column, boolOrError(quint8(body[7]), body[8] != 0));
        else if (type == Formula && length >= 15)
            setFormula(row, column, -1, body + 7);
        else if (type == String2)
            takeFormulaText(byteString(body, length, 1));
        else if (type == Blank2)
            m_cells.remove(XlsCellKey(row, column));
    }

    void readCell(int type, const char *body, int length)
    {
        const int row = u16(body);
        const int column = u16(body + 2);
        const int xf = length >= 6 ? u16(body + 4) : -1;
        if (type == Number && length >= 14) {
            setNumber(row, column, xf, readDouble(body + 6));
        } else if (type == Rk && length >= 10) {
            setNumber(row, column, xf, rkNumber(qFromLittleEndian<quint32>(body + 6)));
        } else if (type == MulRk) {
            for (int i = 0; 4 + 6 * i + 6 <= length - 2; ++i)
                setNumber(row, column + i, u16(body + 4 + 6 * i),
                          rkNumber(qFromLittleEndian<quint32>(body + 6 + 6 * i)));
        } else if ((type == Label || type == RString) && length >= 8) {
            setText(row, column, cellString(body + 6, length - 6));
        } else if (type == LabelSst && length >= 10) {
            const quint32 index = qFromLittleEndian<quint32>(body + 6);
            if (index >= quint64(m_sst.size()))
                throw XlsDamaged{};
            setText(row, column, m_sst.at(index));
        } else if (type == BoolErr && length >= 8) {
            set(row, column, boolOrError(quint8(body[6]), body[7] != 0));
        } else if (type == Formula && length >= 20) {
            setFormula(row, column, xf, body + 6);
        } else if (type == String) {
            takeFormulaText(cellString(body, length));
        } else if (type == Blank) {
            m_cells.remove(XlsCellKey(row, column));
        } else if (type == MulBlank) {
            for (int i = 0; 4 + 2 * i + 2 <= length - 2; ++i)
                m_cells.remove(XlsCellKey(row, column + i));
        }
    }

    QString byteString(const char *at, qsizetype available, int countBytes) const
    {
        if (available < countBytes)
            return {};
        const int count = countBytes == 2 ? u16(at) : quint8(at[0]);
        return BiffCodePageText(
            QByteArrayView(at + countBytes, std::min<qsizetype>(count, available - countBytes)),
            m_codePage);
    }
    QString cellString(const char *at, qsizetype available) const
    {
        return m_version == 8 ? BiffUnicodeString(at, available, 2) : byteString(at, available, 2);
    }

    void set(int row, int column, const BiffCell &cell)
    {
        if (column < m_columns)
            m_cells.insert(XlsCellKey(row, column), cell);
    }
    void setText(int row, int column, const QString &text)
    {
        set(row, column, {BiffCell::Kind::Value, text.trimmed()});
    }
    void setNumber(int row, int column, int xf, double value)
    {
        set(row, column, {BiffCell::Kind::Value, numberText(value, xf)});
    }

    // The 8 bytes a formula record keeps its last result in: a number, or a marker for a
    // text (in the record that follows), a truth value, an error or nothing.
    void setFormula(int row, int column, int xf, const char *result)
    {
        m_pendingText.reset();
        if (u16(result + 6) != 0xFFFF) {
            setNumber(row, column, xf, readDouble(result));
            return;
        }
        switch (quint8(result[0])) {
        case 0:
            set(row, column, {BiffCell::Kind::NoResult, QString()}); // until its text comes
            m_pendingText = XlsCellKey(row, column);
            break;
        case 1:
            set(row, column, boolOrError(quint8(result[2]), false));
            break;
        case 2:
            set(row, column, boolOrError(quint8(result[2]), true));
            break;
        default:
            set(row, column, {BiffCell::Kind::NoResult, QString()});
            break;
        }
    }
    void takeFormulaText(const QString &text)
    {
        if (!m_pendingText)
            return;
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && m_cells.contains(*m_pendingText))
            m_cells.insert(*m_pendingText, {BiffCell::Kind::Value, trimmed});
        m_pendingText.reset();
    }

    // Only the formats the file itself defines pad with zeros; a date shows as a date.
    QString numberText(double value, int xf) const
    {
        if (m_version == 2)
            return XlsNumberText(value, QString());
        const int id = xf >= 0 && xf < m_xfFormats.size() ? m_xfFormats.at(xf) : 0;
        const auto format = m_formats.constFind(id);
        const XlsFormatKind kind =
            format == m_formats.cend() ? XlsBuiltInFormatKind(id) : XlsFormatTextKind(*format);
        if (kind != XlsFormatKind::Number) {
            if (const QString date = XlsDateText(value, kind, m_from1904); !date.isEmpty())
                return date;
        }
        return XlsNumberText(value, format == m_formats.cend() ? QString() : *format);
    }

    const QByteArray &m_stream;
    const int m_columns;
    int m_version = 8;
    int m_codePage = GbkCodePage;
    bool m_from1904 = false;
    QHash<int, QString> m_formats;
    QList<int> m_xfFormats;
    BiffSharedStrings m_sst;
    BiffCells m_cells;
    std::optional<quint64> m_pendingText;
};

} // namespace

std::optional<BiffCells> ReadBiffSheet(const QByteArray &stream, int columns)
{
    return SheetReader(stream, columns).read();
}
