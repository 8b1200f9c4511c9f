#include "biffcells.h"

#include "biffrecords.h"
#include "cellformat.h"
#include "compoundfile.h"

#include "platform/text/codepage.h"

#include <QtEndian>
#include <cstring>
#include <memory>

namespace {

// Record types; those of BIFF2 (a file of one sheet) carry three attribute bytes where later
// versions carry a cell format number, so their values start a byte later.
enum Record : int {
    Blank2 = 0x0001,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Formula = 0x0006, // BIFF2, and from BIFF5 on
    String2 = 0x0007,
    Bof2 = 0x0009,
    Format2 = 0x001E, // BIFF2 and BIFF3
    Xf2 = 0x0043,     // BIFF2.1
    Ixfe2 = 0x0044,   // BIFF2.1: the cell format of the cells after it that name number 63
    Eof = 0x000A,
    DateMode = 0x0022,
    CodePageId = 0x0042,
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
    Formula3 = 0x0206,
    Bof3 = 0x0209,
    Xf3 = 0x0243,
    Formula4 = 0x0406,
    Xf4 = 0x0443,
    Rk = 0x027E,
    Bof4 = 0x0409,
    Format = 0x041E, // from BIFF4 on
    Bof = 0x0809,
};

constexpr int GbkCodePage = 936;

// The kinds of substream a BIFF4 BOF opens.
constexpr int WorksheetSubstream = 0x0010;
constexpr int WorkbookGlobals = 0x0100;

bool isBof(int type)
{
    return type == Bof2 || type == Bof3 || type == Bof4 || type == Bof;
}

bool isFormula(int type)
{
    return type == Formula || type == Formula3 || type == Formula4;
}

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

// A format longer than the 255 characters a spreadsheet program allows comes from damage.
constexpr int MaxFormatLength = 255;

class SheetReader
{
public:
    SheetReader(const QByteArray &stream, int columns) : m_stream(stream), m_columns(columns) {}

    std::optional<BiffCells> read()
    {
        BiffRecords first(m_stream, 0);
        if (!first.next())
            throw XlsDamaged{};
        // The versions before BIFF5 are a bare stream: a single sheet, its workbook records
        // among its cells, or (BIFF4W) the workbook records with the sheets nested in them.
        if (first.type() == Bof2 || first.type() == Bof3 || first.type() == Bof4) {
            m_version = first.type() == Bof2 ? 2 : first.type() == Bof3 ? 3 : 4;
            const bool book =
                m_version == 4 && first.length() >= 4 && u16(first.body() + 2) == WorkbookGlobals;
            if (!readCells(0, book))
                return std::nullopt;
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
        readCells(sheet, false);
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
            if (records.type() == Sst && m_version == 8) {
                QList<QByteArrayView> parts{QByteArrayView(body, length)};
                while (records.nextType() == Continue && records.next())
                    parts << QByteArrayView(records.body(), records.length());
                m_sst = BiffSharedStrings(parts);
            } else if (records.type() == BoundSheet && length >= 6 && sheet < 0 && body[5] == 0) {
                sheet = qFromLittleEndian<quint32>(body);
            } else {
                readWorkbookRecord(records.type(), body, length);
            }
        }
        // No end record: a copy cut short, the sheets' places maybe lost with the rest.
        if (records.type() != Eof)
            throw XlsDamaged{};
        return sheet;
    }

    // A record that describes the workbook rather than a cell. Before BIFF5 formats and cell
    // formats are numbered by their order; from BIFF5 on a format names its number.
    void readWorkbookRecord(int type, const char *body, int length)
    {
        // A workbook names its code page once; a converter is opened once at most.
        if (type == CodePageId && length >= 2 && !m_codePageNamed) {
            m_decoder = std::make_unique<CodePage::Decoder>(u16(body));
            m_codePageNamed = true;
        } else if (type == DateMode && length >= 2) {
            m_from1904 = u16(body) == 1;
        } else if ((type == Format2 && m_version <= 3) || (type == Format && m_version >= 4)) {
            const int skip = m_version >= 4 ? 2 : 0;
            if (length < skip)
                return;
            const QString format = m_version == 8 ? BiffUnicodeString(body + 2, length - 2, 2)
                                                  : byteString(body + skip, length - skip, 1).text;
            if (format.size() > MaxFormatLength)
                throw XlsDamaged{};
            m_formats.insert(m_version >= 5 ? u16(body) : m_formatCount, XlsFormatOf(format));
            ++m_formatCount;
        } else if (type == Xf2 && m_version == 2 && length >= 4) {
            m_xfFormats << (quint8(body[2]) & 0x3F);
        } else if (type == Ixfe2 && m_version == 2 && length >= 2) {
            m_ixfe = u16(body);
        } else if ((type == Xf3 || type == Xf4) && m_version == (type == Xf3 ? 3 : 4) &&
                   length >= 2) {
            m_xfFormats << quint8(body[1]);
        } else if (type == Xf && m_version >= 5 && length >= 4) {
            m_xfFormats << u16(body + 2);
        }
    }

    // The cell records of the sheet's own level, not those of charts embedded in it. In a
    // workbook of several sheets in one stream (`book`) the sheet is the first worksheet after
    // the workbook's own records, nested in them or following them; false when there is none.
    // A stream that ends before the sheet's end record was cut short: the rows after the cut
    // are lost, so the sheet is refused rather than read in part.
    bool readCells(qsizetype pos, bool book)
    {
        BiffRecords records(m_stream, pos);
        int depth = 0;
        int sheetDepth = book ? -1 : 1; // -1 while the worksheet is still to come
        bool globals = false;           // among the workbook's own records
        bool globalsSeen = false;
        while (records.next()) {
            const int type = records.type();
            if (isBof(type)) {
                if (book && !globalsSeen) {
                    globals = globalsSeen = true;
                } else if (book && sheetDepth < 0 && depth <= 1 && records.length() >= 4 &&
                           u16(records.body() + 2) == WorksheetSubstream) {
                    sheetDepth = depth + 1;
                }
                ++depth;
            } else if (type == Eof) {
                if (depth == sheetDepth)
                    return true;
                if (--depth <= 0) {
                    if (!book)
                        return true;
                    globals = false;
                }
            } else if (depth == sheetDepth) {
                readSheetRecord(type, records.body(), records.length());
            } else if (globals && depth == 1) {
                readWorkbookRecord(type, records.body(), records.length());
            }
        }
        if (depth > 0)
            throw XlsDamaged{};
        return false;
    }

    void readSheetRecord(int type, const char *body, int length)
    {
        if (m_version <= 4)
            readWorkbookRecord(type, body, length);
        // A formula's text may be shorter than any cell record. A BIFF2 sheet may keep it in the
        // later record too, in its own layout.
        if (m_version == 2 && (type == String2 || type == String))
            takeFormulaText(byteString(body, length, 1));
        else if (type == String && m_version >= 3)
            takeFormulaText(cellString(body, length));
        else if (length >= 4 && m_version == 2)
            readCell2(type, body, length);
        else if (length >= 4)
            readCell(type, body, length);
    }

    // BIFF2's three attribute bytes name the cell's format directly, or (BIFF2.1, whose sheet
    // lists cell formats) its cell format. A BIFF2 sheet may also hold the cell records of
    // later versions, told apart by their types: they are read in their own layout, a formula
    // in BIFF2's whichever its type, as other readers read them.
    void readCell2(int type, const char *body, int length)
    {
        const int row = u16(body);
        const int column = u16(body + 2);
        int format = 0;
        if (m_xfFormats.isEmpty() && length >= 6) {
            format = quint8(body[5]) & 0x3F;
        } else if (length >= 5) {
            const int xf = quint8(body[4]) & 0x3F;
            format = formatOfXf(xf == 0x3F ? m_ixfe : xf);
        }
        if (type == Integer2 && length >= 9)
            setNumber(row, column, format, u16(body + 7));
        else if (type == Number2 && length >= 15)
            setNumber(row, column, format, readDouble(body + 7));
        else if (type == Label2 && length >= 8)
            setText(row, column, byteString(body + 7, length - 7, 1));
        else if (type == BoolErr2 && length >= 9)
            set(row, column, boolOrError(quint8(body[7]), body[8] != 0));
        else if (isFormula(type) && length >= 15)
            setFormula(row, column, format, body + 7);
        else if (type == Blank2)
            m_cells.remove(XlsCellKey(row, column));
        else if (!isFormula(type))
            readCell(type, body, length);
    }

    void readCell(int type, const char *body, int length)
    {
        const int row = u16(body);
        const int column = u16(body + 2);
        const int xf = length >= 6 ? u16(body + 4) : -1;
        if (type == Number && length >= 14) {
            setNumber(row, column, formatOfXf(xf), readDouble(body + 6));
        } else if (type == Rk && length >= 10) {
            setNumber(row, column, formatOfXf(xf), rkNumber(qFromLittleEndian<quint32>(body + 6)));
        } else if (type == MulRk) {
            for (int i = 0; 4 + 6 * i + 6 <= length - 2; ++i)
                setNumber(row, column + i, formatOfXf(u16(body + 4 + 6 * i)),
                          rkNumber(qFromLittleEndian<quint32>(body + 6 + 6 * i)));
        } else if ((type == Label || type == RString) && length >= 8) {
            setText(row, column, cellString(body + 6, length - 6));
        } else if (type == LabelSst && length >= 10) {
            const quint32 index = qFromLittleEndian<quint32>(body + 6);
            if (index >= quint64(m_sst.size()))
                throw XlsDamaged{};
            setText(row, column, {m_sst.at(index)});
        } else if (type == BoolErr && length >= 8) {
            set(row, column, boolOrError(quint8(body[6]), body[7] != 0));
        } else if (isFormula(type) && length >= 14) {
            setFormula(row, column, formatOfXf(xf), body + 6);
        } else if (type == Blank) {
            m_cells.remove(XlsCellKey(row, column));
        } else if (type == MulBlank) {
            for (int i = 0; 4 + 2 * i + 2 <= length - 2; ++i)
                m_cells.remove(XlsCellKey(row, column + i));
        }
    }

    // A text and whether every byte of it was a character of the workbook's code page.
    struct Decoded
    {
        QString text;
        bool whole = true;
    };
    Decoded byteString(const char *at, qsizetype available, int countBytes) const
    {
        if (available < countBytes)
            return {};
        const int count = countBytes == 2 ? u16(at) : quint8(at[0]);
        Decoded decoded;
        decoded.text = m_decoder->decode(
            QByteArrayView(at + countBytes, std::min<qsizetype>(count, available - countBytes)),
            &decoded.whole);
        return decoded;
    }
    Decoded cellString(const char *at, qsizetype available) const
    {
        return m_version == 8 ? Decoded{BiffUnicodeString(at, available, 2)}
                              : byteString(at, available, 2);
    }

    void set(int row, int column, const BiffCell &cell)
    {
        if (column < m_columns)
            m_cells.insert(XlsCellKey(row, column), cell);
    }
    // A text that was not all of the code page is kept as a fault, never read shortened.
    void setText(int row, int column, const Decoded &text)
    {
        set(row, column,
            {text.whole ? BiffCell::Kind::Value : BiffCell::Kind::Undecodable,
             BiffTrimmed(text.text)});
    }
    void setNumber(int row, int column, int format, double value)
    {
        if (column < m_columns)
            set(row, column, {BiffCell::Kind::Number, QString(), value, formatOf(format)});
    }

    // The 8 bytes a formula record keeps its last result in: a number, or a marker for a
    // text (in the record that follows), a truth value, an error or an empty text.
    void setFormula(int row, int column, int format, const char *result)
    {
        m_pendingText.reset();
        if (u16(result + 6) != 0xFFFF) {
            setNumber(row, column, format, readDouble(result));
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
        case 3:
            m_cells.remove(XlsCellKey(row, column));
            break;
        default:
            set(row, column, {BiffCell::Kind::NoResult, QString()});
            break;
        }
    }
    // An empty text is an empty cell, as the sheet shows it.
    void takeFormulaText(const Decoded &text)
    {
        if (!m_pendingText)
            return;
        const QString trimmed = BiffTrimmed(text.text);
        if (trimmed.isEmpty())
            m_cells.remove(*m_pendingText);
        else if (m_cells.contains(*m_pendingText))
            m_cells.insert(
                *m_pendingText,
                {text.whole ? BiffCell::Kind::Value : BiffCell::Kind::Undecodable, trimmed});
        m_pendingText.reset();
    }

    int formatOfXf(int xf) const
    {
        return xf >= 0 && xf < m_xfFormats.size() ? m_xfFormats.at(xf) : 0;
    }

    // Only the formats the file itself defines pad with zeros. Before BIFF5 every format in
    // use is written in the file.
    XlsFormat formatOf(int id) const
    {
        XlsFormat format = m_formats.value(id);
        if (m_version >= 5 && !m_formats.contains(id))
            format.kind = XlsBuiltInFormatKind(id);
        format.from1904 = m_from1904;
        return format;
    }

    const QByteArray &m_stream;
    const int m_columns;
    int m_version = 8;
    bool m_codePageNamed = false;
    std::unique_ptr<CodePage::Decoder> m_decoder = std::make_unique<CodePage::Decoder>(GbkCodePage);
    bool m_from1904 = false;
    QHash<int, XlsFormat> m_formats;
    int m_formatCount = 0;
    QList<int> m_xfFormats;
    int m_ixfe = -1;
    BiffSharedStrings m_sst;
    BiffCells m_cells;
    std::optional<quint64> m_pendingText;
};

} // namespace

std::optional<BiffCells> ReadBiffSheet(const QByteArray &stream, int columns)
{
    return SheetReader(stream, columns).read();
}
