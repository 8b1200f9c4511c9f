/*
 * Builds Excel workbooks of many versions and layouts, byte by byte or through Gnumeric's
 * converter. Each one is written to a file in the fixture's database home and imported as stock-in
 * lines with ImportWorkLines. The test then checks either the exact error text thrown or the lines
 * the work table holds. Every test function gets a fresh ProgramFixture from init and loses it in
 * cleanup, and each import first clears the stock-in work table so only its own lines are read
 * back. The data-driven test covers formulas, errors, dates, code pages, damaged files and text
 * limits; the other slots cover shared strings, chunked price lookups and a refused document date.
 */
#include "core/dbware.h"
#include "documents/lineimport.h"
#include "documents/worktable.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"
#include "platform/grid/xlswriter.h"
#include "platform/text/gbk.h"
#include "stockin/stockinkind.h"
#include "tests/support/programfixture.h"
#include "tests/support/spreadsheetreaders.h"
#include "tests/support/workbookbytes.h"

#include <QFile>
#include <QtTest>
#include <limits>
#include <memory>

namespace {

// The document date every import is given; it lies inside the 1900 to 2999 range that the last
// test shows the import demands.
const QDate Day(2024, 12, 5);

} // namespace

class TestLineImport : public QObject
{
    Q_OBJECT

private:
    // Created fresh in init for each test function and released in cleanup, so every test starts
    // on its own database, whose home directory holds the workbooks the tests write.
    std::unique_ptr<ProgramFixture> m_fixture;

    // A workbook as a spreadsheet program writes it: Gnumeric's cells below a title, in BIFF8
    // or, with the exporter "excel_biff7", in BIFF5.
    static QByteArray converted(const QString &cells,
                                const QString &exporter = QStringLiteral("excel_biff8"))
    {
        // The title cell 编号 is always put first, so `cells` start at row 1 and the import sees a
        // header row followed by data rows.
        return SpreadsheetReaders::ssconvertWorkbookBytes(
            QStringLiteral("<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"60\">编号</gnm:Cell>") +
                cells,
            exporter);
    }
    // A BIFF5 workbook in the Chinese code page, `gbk` in place of as many 'Q's in the cells.
    static QByteArray chineseBiff5(const QString &cells, const QString &gbk)
    {
        // The GBK bytes must be exactly as long as the run of 'Q's they replace, or the lengths
        // recorded in the converted workbook would no longer match; 螺丝, for example, encodes to
        // four bytes for the four 'Q's the BIFF5 row below writes. The second replace swaps one
        // fixed byte sequence for another across the whole workbook.
        const QByteArray bytes = Gbk::encode(gbk);
        return converted(cells, QStringLiteral("excel_biff7"))
            .replace(QByteArray(bytes.size(), 'Q'), bytes)
            .replace(QByteArray::fromHex("42000200e404"), QByteArray::fromHex("42000200a803"));
    }
    // The program's own export (BIFF2): the title, code A in row 2, then `records`.
    static QByteArray plain(const QByteArray &records)
    {
        // XlsCreate opens the buffer before any label and XlsClose ends it after `records`, so raw
        // records land between the code cell and the end of the sheet.
        QByteArray bytes;
        XlsCreate(bytes);
        XlsWriteLabel(bytes, 0, 0, QStringLiteral("编号"));
        XlsWriteLabel(bytes, 1, 0, QStringLiteral("A"));
        bytes += records;
        XlsClose(bytes);
        return bytes;
    }

private slots:
    // Runs before every test function: a new fixture, and a fixed name in the global
    // DocumentMaker.
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        DocumentMaker = QStringLiteral("张三");
    }
    void cleanup() { m_fixture.reset(); }

    // Workbooks as spreadsheet programs write them: formulas with their stored results, error
    // cells, dates, numeric codes, a stray far cell.
    void excelImportOddWorkbooks_data()
    {
        using namespace WorkbookBytes;
        // Each row gives either an expected error text, where {file} is replaced by the written
        // file's path, or the imported lines; a row that expects an error expects no lines and no
        // count.
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("imported"); // code|name|quantity|price|amount, a line each
        // Builds one Gnumeric cell element; `type` and `format` become attributes only when given,
        // and the rows use type 60 for text, 40 for numbers and 50 for error values.
        const auto cell = [](int row, int column, const QString &content, int type = 0,
                             const QString &format = QString()) {
            return QStringLiteral("<gnm:Cell Row=\"%1\" Col=\"%2\"%3%4>%5</gnm:Cell>")
                .arg(row)
                .arg(column)
                .arg(type ? QStringLiteral(" ValueType=\"%1\"").arg(type) : QString())
                .arg(format.isEmpty() ? QString()
                                      : QStringLiteral(" ValueFormat=\"%1\"").arg(format))
                .arg(content);
        };
        // Code A in row 2, column A: the smallest valid data row, to which most cases add the one
        // cell they check.
        const QString a = cell(1, 0, QStringLiteral("A"), 60);
        // Row 2, column E, no attributes.
        const QByteArray quantityCell = QByteArray::fromHex("0100040000"
                                                            "0000");
        // The suffix the import adds when a number's absolute value is not below 10^12; the 1e308
        // row expects it after the column name.
        const QString tooLarge = QStringLiteral("超出范围：绝对值须小于1000000000000！");

        // Formula cells are read by their stored results: 2+3 gives quantity 5, 3/2 gives price
        // 1.5 and 2*3.5 gives amount 7. No name cell is written, so the name reads empty.
        QTest::newRow("stored results of formulas")
            << converted(a + cell(1, 4, "=2+3") + cell(1, 5, "=3/2") + cell(1, 6, "=2*3.5"))
            << QString() << "A||5|1.5|7";
        // The code is the formula's text result, "B" joined with "1", giving B1; with no other
        // cells, every number reads 0.
        QTest::newRow("code made by a formula")
            << converted(cell(1, 0, "=&quot;B&quot;&amp;&quot;1&quot;")) << QString()
            << "B1||0|0|0";
        // An error value is reported with its row, column letter and column name; as the messages
        // show, E is quantity, F price and G amount.
        QTest::newRow("error cell") << converted(a + cell(1, 4, "#DIV/0!", 50))
                                    << "Excel文件第2行E列（数量）是错误值#DIV/0!" << QString();
        QTest::newRow("formula giving an error")
            << converted(a + cell(1, 5, "=1/0")) << "Excel文件第2行F列（单价）是错误值#DIV/0!"
            << QString();
        QTest::newRow("code giving an error")
            << converted(cell(1, 0, "=1/0")) << "Excel文件第2行A列（编号）是错误值#DIV/0!"
            << QString();
        // A formula whose result is text in a number column is refused, with the text itself, here
        // x, in the message.
        QTest::newRow("formula giving text") << converted(a + cell(1, 6, "=&quot;x&quot;"))
                                             << "Excel文件第2行的金额不是数字：x" << QString();
        // The serial 45000 formatted as a date reads as the date 2023-03-15, not as a number, so a
        // date in the quantity column is refused.
        QTest::newRow("date as quantity")
            << converted(a + cell(1, 4, "45000", 40, "yyyy-mm-dd"))
            << "Excel文件第2行的数量不是数字：2023-03-15" << QString();
        // 1e308 is finite but far past the limit in tooLarge, so it is refused by column rather
        // than read.
        QTest::newRow("quantity 1e308") << converted(a + cell(1, 4, "1e308", 40))
                                        << "Excel文件第2行E列的数量" + tooLarge << QString();
        // A 19-digit number stored as a double keeps only about 16 significant digits:
        // 1234567890123456789 becomes the nearest double, 1234567890123456768, which is the code
        // read, written without exponent or decimals.
        QTest::newRow("long numeric code") << converted(cell(1, 0, "1234567890123456789", 40))
                                           << QString() << "1234567890123456768||0|0|0";
        // The format 0000 pads the numeric code 12 to 0012 as the cell displays it, while the
        // quantity 3 in the same format stays the number 3.
        QTest::newRow("code with leading zeros")
            << converted(cell(1, 0, "12", 40, "0000") + cell(1, 4, "3", 40, "0000")) << QString()
            << "0012||3|0|0";
        // A cell in row 60000, column H, adds no line because its row has no code; the one line
        // above it is still imported.
        QTest::newRow("stray far cell")
            << converted(a + cell(59999, 7, "x", 60)) << QString() << "A||0|0|0";
        // A workbook holding only the title imports no lines, and the count returned is 0.
        QTest::newRow("title only") << converted(QString()) << QString() << QString();

        const QString biff5 = QStringLiteral("excel_biff7");
        // The GBK bytes of 螺丝 become the code, decoded by the workbook's code page; the formulas
        // still give price 1.5 and amount 7 as they do in BIFF8.
        QTest::newRow("BIFF5 in the Chinese code page")
            << chineseBiff5(cell(1, 0, "QQQQ", 60) + cell(1, 4, "3", 40) + cell(1, 5, "=3/2") +
                                cell(1, 6, "=2*3.5"),
                            QStringLiteral("螺丝"))
            << QString() << "螺丝||3|1.5|7";
        QTest::newRow("BIFF5 code made by a formula")
            << converted(cell(1, 0, "=&quot;B&quot;&amp;&quot;1&quot;"), biff5) << QString()
            << "B1||0|0|0";
        QTest::newRow("BIFF5 error cell")
            << converted(a + cell(1, 4, "#DIV/0!", 50), biff5)
            << "Excel文件第2行E列（数量）是错误值#DIV/0!" << QString();
        QTest::newRow("BIFF5 date as quantity")
            << converted(a + cell(1, 4, "45000", 40, "yyyy-mm-dd"), biff5)
            << "Excel文件第2行的数量不是数字：2023-03-15" << QString();
        QTest::newRow("BIFF5 code with leading zeros")
            << converted(cell(1, 0, "12", 40, "0000"), biff5) << QString() << "0012||0|0|0";

        // A formula record for row 2, column E goes between the code cell and the end of the
        // program's own BIFF2 export; its stored result 5 becomes the quantity, and two zero bytes
        // follow it.
        QTest::newRow("old formula record")
            << plain(record(0x0006, quantityCell + number(5) + QByteArray(2, '\0'))) << QString()
            << "A||5|0|0";
        // In BIFF2 an error record in the quantity column is refused just as in the later
        // versions.
        QTest::newRow("old error record")
            << plain(record(0x0005, quantityCell + QByteArray::fromHex("0701")))
            << "Excel文件第2行E列（数量）是错误值#DIV/0!" << QString();
        // NaN and infinity are stored as numbers but refused as not numeric, printed as nan and
        // inf in the message.
        QTest::newRow("NaN number")
            << plain(
                   record(0x0003, quantityCell + number(std::numeric_limits<double>::quiet_NaN())))
            << "Excel文件第2行的数量不是数字：nan" << QString();
        QTest::newRow("infinite number")
            << plain(record(0x0003, quantityCell + number(std::numeric_limits<double>::infinity())))
            << "Excel文件第2行的数量不是数字：inf" << QString();

        // A formula whose result is an empty text is an empty cell: the template row below
        // the data is skipped in every version.
        const QString blankBelow =
            a + cell(2, 0, "=IF(B3=&quot;&quot;,&quot;&quot;,&quot;x&quot;)");
        // The formula in A3 yields empty text, so row 3 has no code and only row 2's line is
        // imported.
        QTest::newRow("empty text formula below the data")
            << converted(blankBelow) << QString() << "A||0|0|0";
        QTest::newRow("BIFF5 empty text formula below the data")
            << converted(blankBelow, biff5) << QString() << "A||0|0|0";
        // Builds a cell record of the later versions: row, column and cell format index as 16-bit
        // fields, then the value bytes.
        const auto cell8 = [](quint16 type, int row, int column, const QByteArray &value,
                              quint16 xf = 0) {
            return record(type, u16(quint16(row)) + u16(quint16(column)) + u16(xf) + value);
        };
        // A formula record: its result bytes are followed by eight zero bytes.
        const auto formula8 = [&](int row, int column, const QByteArray &result) {
            return cell8(0x0006, row, column, result + QByteArray(8, '\0'));
        };
        const auto label8 = [&](int row, int column, const QString &text) {
            return cell8(0x0204, row, column, unicodeString(text));
        };
        // A BIFF8 book: a fixed code page record before the cells, wrapped as the Workbook stream
        // of a compound file.
        const auto biff8 = [](const QByteArray &cells) {
            return compoundFile(workbookStream(8, record(0x0042, u16(1200)), cells),
                                QStringLiteral("Workbook"));
        };
        // BIFF5 keeps its stream under the name Book instead of Workbook, and names the code page
        // it is given.
        const auto biff5Book = [](int codePage, const QByteArray &cells) {
            return compoundFile(workbookStream(5, record(0x0042, u16(quint16(codePage))), cells),
                                QStringLiteral("Book"));
        };
        // BIFF5 text: a 16-bit byte count, then the bytes in the book's code page.
        const auto bytes5 = [](const QByteArray &text) { return u16(quint16(text.size())) + text; };
        const auto label5 = [&](int row, int column, const QByteArray &text) {
            return cell8(0x0204, row, column, bytes5(text));
        };
        // BIFF2's attributes name the format, or in BIFF2.1 the cell format `xf`.
        const auto cell2 = [](quint16 type, int row, int column, const QByteArray &value,
                              quint8 format = 0, quint8 xf = 0) {
            return record(type, u16(quint16(row)) + u16(quint16(column)) + char(xf) + char(format) +
                                    '\0' + value);
        };
        // BIFF2 text carries a one-byte length, so these texts must stay under 256 bytes.
        const auto label2 = [&](int row, int column, const QByteArray &text) {
            return cell2(0x0004, row, column, char(text.size()) + text);
        };
        const auto formula2 = [&](int row, int column, const QByteArray &result) {
            return cell2(0x0006, row, column, result + QByteArray(2, '\0'));
        };
        // A BIFF2 record giving the text result of the formula just before it.
        const auto string2 = [](const QByteArray &text) {
            return record(0x0007, char(text.size()) + text);
        };
        // Format records are numbered in the order written, so dateFormats below makes 0 General,
        // 1 yyyy-mm-dd and 2 0000.
        const auto format2 = [](const QByteArray &format) {
            return record(0x001E, char(format.size()) + format);
        };
        // The empty text result is in the formula itself and no string record follows, yet row 3
        // still reads as having no code.
        QTest::newRow("BIFF8 empty text result")
            << biff8(label8(1, 0, "A") + formula8(2, 0, emptyTextResult())) << QString()
            << "A||0|0|0";
        // A text result whose string record holds no characters reads as empty too, so row 3 is
        // skipped.
        QTest::newRow("BIFF8 text result of no characters")
            << biff8(label8(1, 0, "A") + formula8(2, 0, textResult()) +
                     record(0x0207, unicodeString(QString())))
            << QString() << "A||0|0|0";
        QTest::newRow("BIFF5 text result of no characters")
            << biff5Book(1252, label5(1, 0, "A") + formula8(2, 0, textResult()) +
                                   record(0x0207, bytes5("")))
            << QString() << "A||0|0|0";
        // The string record after a text result supplies its text: X becomes the name of row 2.
        QTest::newRow("BIFF5 one-character text result")
            << biff5Book(1252, label5(1, 0, "A") + formula8(1, 1, textResult()) +
                                   record(0x0207, bytes5("X")))
            << QString() << "A|X|0|0|0";
        // A text result in the quantity column is refused, with its text in the message.
        QTest::newRow("BIFF5 text result as quantity")
            << biff5Book(1252, label5(1, 0, "A") + formula8(1, 4, textResult()) +
                                   record(0x0207, bytes5("X")))
            << "Excel文件第2行的数量不是数字：X" << QString();
        // Each formula's text comes from the next string record: ab becomes the name in row 2, and
        // the empty text leaves row 3 without a code.
        QTest::newRow("BIFF2 text results of 0 and 2 characters")
            << bareSheet(2, label2(1, 0, "A") + formula2(1, 1, textResult()) + string2("ab") +
                                formula2(2, 0, textResult()) + string2(""))
            << QString() << "A|ab|0|0|0";
        // BIFF2 also takes a text result from the later versions' string record type.
        QTest::newRow("BIFF2 text result in the later record")
            << bareSheet(2, label2(1, 0, "A") + formula2(1, 1, textResult()) +
                                record(0x0207, '\x02' + QByteArray("ab")))
            << QString() << "A|ab|0|0|0";
        // A text result with no string record after it is refused as a formula without result, not
        // read as empty.
        QTest::newRow("BIFF8 formula without its text")
            << biff8(label8(1, 0, "A") + formula8(1, 6, textResult()))
            << "Excel文件第2行G列（金额）是没有结果的公式" << QString();

        // An error is refused in every column read, not only in the number columns.
        QTest::newRow("error cell as name") << converted(a + cell(1, 1, "#N/A", 50))
                                            << "Excel文件第2行B列（名称）是错误值#N/A" << QString();
        QTest::newRow("error formula as remark")
            << converted(a + cell(1, 7, "=1/0")) << "Excel文件第2行H列（备注）是错误值#DIV/0!"
            << QString();
        QTest::newRow("BIFF5 error cell as model")
            << converted(a + cell(1, 2, "#REF!", 50), biff5)
            << "Excel文件第2行C列（型号规格）是错误值#REF!" << QString();
        // In BIFF2 an error record in the unit column is refused the same way.
        QTest::newRow("BIFF2 error cell as unit")
            << bareSheet(2, label2(1, 0, "A") + cell2(0x0005, 1, 3, QByteArray::fromHex("2a01")))
            << "Excel文件第2行D列（单位）是错误值#N/A" << QString();

        // Texts in the code page the workbook names; GBK where it names none.
        const QString western = QStringLiteral("Café “A” €5 x–y ™");
        // Converted as BIFF5, the accented letters, quotes, dashes and signs of the name must read
        // back unchanged through the workbook's Western code page.
        QTest::newRow("BIFF5 in the Western code page")
            << converted(a + cell(1, 1, western, 60), biff5) << QString()
            << QStringLiteral("A|%1|0|0|0").arg(western);
        // A BIFF2 sheet holding the cell records of later versions: read as python3-xlrd reads
        // it, a formula in BIFF2's layout whichever its type.
        QTest::newRow("BIFF2 with the later cell records")
            << bareSheet(2, label5(1, 0, "A") + label5(1, 1, QByteArray::fromHex("c2ddcbbf")) +
                                cell2(0x0206, 1, 6, numberResult(7) + QByteArray(2, '\0')) +
                                label5(2, 0, "B") + cell8(0x0203, 2, 4, number(3)))
            << QString() << QStringLiteral("A|螺丝|0|0|7\nB||3|0|0");
        // The same Western text as raw bytes, under a code page record naming 1252; it must read
        // back equal to `western`.
        QTest::newRow("BIFF2 in the Western code page")
            << bareSheet(
                   2, record(0x0042, u16(1252)) + label2(1, 0, "A") +
                          label2(1, 1, QByteArray::fromHex("436166e920934194208035207896792099")))
            << QString() << QStringLiteral("A|%1|0|0|0").arg(western);
        // Naming code page 950 makes the code's bytes decode by that code page.
        QTest::newRow("BIFF2 in Big5")
            << bareSheet(2,
                         record(0x0042, u16(950)) + label2(1, 0, QByteArray::fromHex("c1b3b5b7")))
            << QString() << QStringLiteral("螺絲||0|0|0");
        // With no code page record at all, the bytes are read as GBK.
        QTest::newRow("BIFF2 naming no code page")
            << bareSheet(2, label2(1, 0, QByteArray::fromHex("c2ddcbbf"))) << QString()
            << QStringLiteral("螺丝||0|0|0");

        // BIFF2 formats decide dates as the later versions do.
        const QByteArray dateFormats = format2("General") + format2("yyyy-mm-dd") + format2("0000");
        // The number cell names format 1, yyyy-mm-dd, so 45296 is the date 2024-01-05 and is
        // refused as quantity.
        QTest::newRow("BIFF2 date as quantity")
            << bareSheet(2, dateFormats + label2(1, 0, "A") + cell2(0x0003, 1, 4, number(45296), 1))
            << "Excel文件第2行的数量不是数字：2024-01-05" << QString();
        // Format 2, 0000, pads the code 12 to 0012; the integer record for quantity names format
        // 0, General, so 3 stays 3.
        QTest::newRow("BIFF2 code with leading zeros")
            << bareSheet(2, dateFormats + cell2(0x0003, 1, 0, number(12), 2) +
                                cell2(0x0002, 1, 4, u16(3)))
            << QString() << "0012||3|0|0";
        // BIFF2.1 lists cell formats (and names one for the cells after it that name 63): a
        // cell's format is its cell format's, not the one its attributes would name in BIFF2.
        const auto xf2 = [](quint8 format) {
            // A BIFF2.1 cell format record whose third byte is the format index the cell format
            // uses.
            return record(0x0043, QByteArray(2, '\0') + char(format) + '\0');
        };
        // Cell formats 0, 1 and 2 point at formats 0, 1 and 2, that is General, yyyy-mm-dd and
        // 0000.
        const QByteArray cellFormats2 = dateFormats + xf2(0) + xf2(1) + xf2(2);
        // Cell format 1 gives yyyy-mm-dd, so 45296 is a date and is refused, even though the
        // format byte in the cell's attributes is 0.
        QTest::newRow("BIFF2.1 date as quantity")
            << bareSheet(2, cellFormats2 + label2(1, 0, "A") +
                                cell2(0x0003, 1, 4, number(45296), 0, 1))
            << "Excel文件第2行的数量不是数字：2024-01-05" << QString();
        // The code cell names cell format 63, which record 0x0044 turns into cell format 2 and so
        // format 0000, giving 0012. The quantity cell names format 1, a date, in its attributes,
        // but its cell format 0 gives General, so it reads 3.
        QTest::newRow("BIFF2.1 code with leading zeros")
            << bareSheet(2, cellFormats2 + record(0x0044, u16(2)) +
                                cell2(0x0003, 1, 0, number(12), 0, 63) +
                                cell2(0x0002, 1, 4, u16(3), 1))
            << QString() << "0012||3|0|0";

        // Only the characters 1 to 32 are trimmed.
        QTest::newRow("control characters around a code")
            << biff8(label8(1, 0, QChar(0x01) + QStringLiteral("B24") + QChar(0x1F)) +
                     label8(1, 1, QStringLiteral("\u3000螺丝\u00a0 ")))
            << QString() << QStringLiteral("B24|\u3000螺丝\u00a0|0|0|0");
        // A trailing tab lies within 1 to 32 and is trimmed, while the code's leading no-break
        // space and the name's leading ideographic space are kept; the name's trailing space is
        // trimmed.
        QTest::newRow("shared strings keep other spaces")
            << converted(cell(1, 0, "&#160;B24&#9;", 60) + cell(1, 1, "&#x3000;螺丝 ", 60))
            << QString() << QStringLiteral("\u00a0B24|\u3000螺丝|0|0|0");

        // BIFF3 and BIFF4 worksheets: the cell records of BIFF5 in a bare stream, formats by
        // their order.
        const auto xf3 = [](quint8 format) {
            // BIFF3 and BIFF4 cell formats differ only in length; the second byte holds the format
            // index.
            return record(0x0243, '\0' + QByteArray(1, char(format)) + QByteArray(10, '\0'));
        };
        const auto xf4 = [](quint8 format) {
            return record(0x0443, '\0' + QByteArray(1, char(format)) + QByteArray(14, '\0'));
        };
        // BIFF4 formats carry two more bytes before the length-prefixed format text.
        const auto format4 = [](const QByteArray &format) {
            return record(0x041E, u16(0) + char(format.size()) + format);
        };
        // Cell formats 0 and 1 point at formats 0 and 2, so the code 12 under cell format 1 reads
        // 0012. The price formula gives 1.5, and the remark formula's empty text adds nothing.
        QTest::newRow("BIFF3 worksheet")
            << bareSheet(3, record(0x0042, u16(936)) + dateFormats + xf3(0) + xf3(2) +
                                cell8(0x0203, 1, 0, number(12), 1) +
                                label5(1, 1, QByteArray::fromHex("c2ddcbbf")) +
                                cell8(0x0203, 1, 4, number(3)) +
                                cell8(0x0206, 1, 5, numberResult(1.5) + QByteArray(4, '\0')) +
                                cell8(0x0206, 1, 7, textResult() + QByteArray(4, '\0')) +
                                record(0x0207, bytes5("")))
            << QString() << "0012|螺丝|3|1.5|0";
        // The quantity in row 3 is an RK value: 45296 shifted past the two flag bits, with flag 2
        // marking an integer. Cell format 1 makes it a date, so the whole import is refused at row
        // 3 even though row 2 is valid.
        QTest::newRow("BIFF4 worksheet")
            << bareSheet(4, format4("General") + format4("yyyy-mm-dd") + xf4(0) + xf4(1) +
                                label5(1, 0, "A") +
                                cell8(0x0406, 1, 6, numberResult(7) + QByteArray(4, '\0')) +
                                label5(2, 0, "B") + cell8(0x027E, 2, 4, u32((45296u << 2) | 2), 1))
            << "Excel文件第3行的数量不是数字：2024-01-05" << QString();

        // A BIFF4 workbook of several sheets: its first worksheet, not a chart before it nor
        // the sheets after it; refused by name when it holds no worksheet.
        const QByteArray globals4 =
            record(0x0042, u16(936)) + format4("General") + format4("yyyy-mm-dd") + xf4(0) + xf4(1);
        // The chart sheet at the front is passed over, and the first worksheet gives A with
        // quantity 3; its date in the remark does not refuse the row, and the later worksheet's B
        // is never read.
        QTest::newRow("BIFF4 workbook of several sheets")
            << bookOfSheets(globals4, {{0x0020, label5(1, 0, "C")},
                                       {0x0010, label5(1, 0, "A") +
                                                    label5(1, 1, QByteArray::fromHex("c2ddcbbf")) +
                                                    cell8(0x027E, 1, 4, u32((3u << 2) | 2)) +
                                                    cell8(0x027E, 1, 7, u32((45296u << 2) | 2), 1)},
                                       {0x0010, label5(1, 0, "B")}})
            << QString() << "A|螺丝|3|0|0";
        // With only a chart, the import finds no worksheet and names the file in its message.
        QTest::newRow("BIFF4 workbook without a worksheet")
            << bookOfSheets(globals4, {{0x0020, label5(1, 0, "C")}})
            << "Excel文件没有工作表：{file}" << QString();

        // A copy cut short, its sheet's end record lost: refused whole, not read up to the cut.
        const QString damaged = QStringLiteral("Excel文件已损坏：{file}");
        // chopped(4) drops the sheet's four-byte end, so rows A and B, readable in themselves, are
        // refused together.
        QTest::newRow("BIFF2 worksheet cut before its end record")
            << bareSheet(2, label2(1, 0, "A") + label2(2, 0, "B")).chopped(4) << damaged
            << QString();
        // Cutting eight bytes from the book's end reaches into its only sheet.
        QTest::newRow("BIFF4 workbook cut inside its first sheet")
            << bookOfSheets(globals4, {{0x0010, label5(1, 0, "A") + label5(2, 0, "B")}}).chopped(8)
            << damaged << QString();
        // The Workbook stream is cut before it is wrapped, so the compound file is whole but the
        // worksheet inside it has lost its end.
        QTest::newRow("BIFF8 worksheet cut before its end record")
            << compoundFile(workbookStream(8, record(0x0042, u16(1200)),
                                           label8(1, 0, "A") + label8(2, 0, "B"))
                                .chopped(4),
                            QStringLiteral("Workbook"))
            << damaged << QString();

        // Every letter of a text, also where the code page holds the last one back; a text
        // that is not of its code page is refused, never read shortened.
        QTest::newRow("code page 1255, one-letter texts")
            << bareSheet(2, record(0x0042, u16(1255)) + label2(1, 0, "v") +
                                label2(1, 1, QByteArray::fromHex("e0")))
            << QString() << QStringLiteral("v|\u05d0|0|0|0");
        // Under this code page too, each one-byte text, code and name alike, must yield its one
        // letter.
        QTest::newRow("code page 1258, one-letter texts")
            << bareSheet(2, record(0x0042, u16(1258)) + label2(1, 0, "v") +
                                label2(1, 1, QByteArray::fromHex("e0")))
            << QString() << QStringLiteral("v|\u00e0|0|0|0");
        // In BIFF5 a one-letter code under code page 1255 must also read whole.
        QTest::newRow("BIFF5 code page 1255, one-letter code")
            << biff5Book(1255, label5(1, 0, "v")) << QString() << "v||0|0|0";
        // The name's bytes run out in the middle of a two-byte character: the text is refused,
        // never read one character short.
        QTest::newRow("text cut inside a character")
            << bareSheet(2, label2(1, 0, "A") + label2(1, 1, QByteArray::fromHex("c2ddcb")))
            << "Excel文件第2行B列（名称）是无法按文件的代码页识别的文字" << QString();

        // A text a PostgreSQL column cannot hold is refused on every database.
        QTest::newRow("null character in a code")
            << biff8(label8(1, 0, QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B")))
            << "Excel文件第2行A列（编号）含有数据库不能保存的空字符（U+0000）" << QString();
        // A NUL byte in BIFF2 text is refused just like one in BIFF8 text, wherever it stands.
        QTest::newRow("BIFF2 null character in a name")
            << bareSheet(2, label2(1, 0, "A") + label2(1, 1, QByteArray("x\0y", 3)))
            << "Excel文件第2行B列（名称）含有数据库不能保存的空字符（U+0000）" << QString();
        QTest::newRow("null character before a code")
            << biff8(label8(1, 0, QChar(u'\0') + QStringLiteral("A")))
            << "Excel文件第2行A列（编号）含有数据库不能保存的空字符（U+0000）" << QString();
        QTest::newRow("BIFF2 null character after a name")
            << bareSheet(2, label2(1, 0, "A") + label2(1, 1, QByteArray("x\0", 2)))
            << "Excel文件第2行B列（名称）含有数据库不能保存的空字符（U+0000）" << QString();
        // Reads drop a U+FEFF at a text's start: a code of nothing else would be saved empty.
        QTest::newRow("code of marks that reads drop")
            << biff8(label8(1, 0, QStringLiteral("\uFEFF")) + label8(1, 1, "x") +
                     label8(2, 0, QStringLiteral("\uFEFF\uFEFFB")))
            << QString() << "B||0|0|0";
        // A lone high surrogate is not valid text, so it is refused as a text not of the code
        // page.
        QTest::newRow("half of a character pair in a code")
            << biff8(label8(1, 0, QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B")))
            << "Excel文件第2行A列（编号）是无法按文件的代码页识别的文字" << QString();

        // Texts as long as the editors' boxes take them, and no longer; a long shared string
        // costs nothing in the rows that are skipped and is refused in the first that reads it.
        QTest::newRow("name of 255 characters")
            << biff8(label8(1, 0, "A") + label8(1, 1, QString(255, u'x'))) << QString()
            << "A|" + QString(255, u'x') + "|0|0|0";
        // The remark limit is 235 characters, so 236 is refused, while the name above takes 255.
        QTest::newRow("remark of 236 characters")
            << biff8(label8(1, 0, "A") + label8(1, 7, QString(236, u'x')))
            << "Excel文件第2行H列（备注）超过235个字符" << QString();
        // The record's 11 header bytes (two counts, the length and a flag) leave 8224 - 11 = 8213
        // characters for the first record. Each continue record holds a zero flag byte plus 8223
        // characters, so the remaining 57322 fill seven more, the last one with 7984.
        const auto sharedString = [](const QByteArray &cells) {
            // One string of 65,535 one-byte characters, continued record after record.
            const QByteArray characters(65535, 'x');
            QByteArray sst =
                record(0x00FC, u32(1) + u32(1) + u16(65535) + '\0' + characters.left(8224 - 11));
            for (qsizetype at = 8224 - 11; at < characters.size(); at += 8223)
                sst += record(0x003C, '\0' + characters.mid(at, 8223));
            return compoundFile(workbookStream(8, record(0x0042, u16(1200)) + sst, cells),
                                QStringLiteral("Workbook"));
        };
        // namedBelow puts shared string 0 in columns B and H of 5000 rows without a code; named
        // makes it the name of 5000 rows coded A.
        QByteArray namedBelow, named;
        for (int row = 1; row <= 5000; ++row) {
            namedBelow += cell8(0x00FD, row, 1, u32(0)) + cell8(0x00FD, row, 7, u32(0));
            named += label8(row, 0, "A") + cell8(0x00FD, row, 1, u32(0));
        }
        // Only the final row, coded A, yields a line; the 10000 uses of the long string in the
        // codeless rows before it raise no error.
        QTest::newRow("long shared string in rows without a code")
            << sharedString(namedBelow + label8(5001, 0, "A")) << QString() << "A||0|0|0";
        // The first data row already takes the long string as its name, so the import stops there
        // at the 255-character limit.
        QTest::newRow("long shared string as the name of every row")
            << sharedString(named) << "Excel文件第2行B列（名称）超过255个字符" << QString();

        // A date before the workbook's first day or after 9999-12-31 is refused wherever it is.
        QTest::newRow("date after 9999-12-31")
            << bareSheet(4, globals4 + label5(1, 0, "A") +
                                cell8(0x0203, 1, 7, number(2958465.999999999), 1))
            << "Excel文件第2行H列（备注）是日历以外的日期" << QString();
        // The serial -1 lies before the workbook's first day.
        QTest::newRow("date before the first day")
            << bareSheet(4, globals4 + label5(1, 0, "A") + cell8(0x0203, 1, 1, number(-1), 1))
            << "Excel文件第2行B列（名称）是日历以外的日期" << QString();
        // The serial 2958465 is 9999-12-31 itself and is read as that date's text in the name
        // column, while the remark row above, just short of 2958466, is refused.
        QTest::newRow("9999-12-31")
            << bareSheet(4, globals4 + label5(1, 0, "A") + cell8(0x0203, 1, 1, number(2958465), 1))
            << QString() << "A|9999-12-31|0|0|0";
    }
    void excelImportOddWorkbooks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, error);
        QFETCH(QString, imported);
        // Every row writes its workbook to the same file under the database home, replacing the
        // one before.
        const QString file = m_fixture->database().home() + QStringLiteral("odd.xls");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(workbook) == workbook.size());
        out.close();
        // Cleared first, so the lines read below come only from this import.
        WorkTable(StockInKind()).clear();
        QString thrown;
        // Stays -1 if the import throws, which the last compare requires for error rows.
        int count = -1;
        try {
            count = ImportWorkLines(StockInKind(), file, QStringLiteral("RK2412050010001"), Day);
        } catch (const std::runtime_error &e) {
            thrown = QString::fromUtf8(e.what());
        }
        // {file} in the expected text becomes the path written, since some messages name the file.
        QCOMPARE(thrown, QString(error).replace(QLatin1String("{file}"), file));
        QStringList read;
        // Each line becomes code|name|quantity|price|amount, with the numbers written by
        // ValueText::number so that 1.5 and 7 compare as the data rows spell them.
        for (const QVariantHash &line : WorkTable(StockInKind()).lines())
            read << QStringList({line.value("spbh").toString(), line.value("spmc").toString(),
                                 ValueText::number(line.value("sl").toDouble()),
                                 ValueText::number(line.value("dj").toDouble()),
                                 ValueText::number(line.value("je").toDouble())})
                        .join(QLatin1Char('|'));
        QCOMPARE(read.join(QLatin1Char('\n')), imported);
        // On success the count returned must equal the lines in the work table; on error nothing
        // is returned, and the compare above has already shown that no lines were written.
        QCOMPARE(count, error.isEmpty() ? int(read.size()) : -1);
    }

    // Shared strings spill from their record into the records that continue it, some split
    // inside their characters: every code reads whole.
    void excelImportSharedStringsAcrossRecords()
    {
        QString cells;
        QStringList codes;
        // The zero-padded row number, 0001 to 0600, makes every code and name distinct, so the
        // 1200 strings are all separate shared strings.
        for (int row = 1; row <= 600; ++row) {
            const QString number = QStringLiteral("%1").arg(row, 4, 10, QLatin1Char('0'));
            codes << QStringLiteral("物料%1号螺丝钉圆头").arg(number);
            cells += QStringLiteral(R"(<gnm:Cell Row="%1" Col="0" ValueType="60">%2</gnm:Cell>
<gnm:Cell Row="%1" Col="1" ValueType="60">name%3x</gnm:Cell>)")
                         .arg(row)
                         .arg(codes.last(), number);
        }
        const QByteArray workbook = converted(cells);
        const QString file = m_fixture->database().home() + QStringLiteral("many.xls");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(workbook) == workbook.size());
        out.close();
        WorkTable(StockInKind()).clear();
        // All 600 rows must import, and their codes must come back whole and in row order.
        QCOMPARE(ImportWorkLines(StockInKind(), file, QStringLiteral("RK2412050010001"), Day), 600);
        QStringList read;
        for (const QVariantHash &line : WorkTable(StockInKind()).lines())
            read << line.value("spbh").toString();
        QCOMPARE(read, codes);
    }

    // The purchase prices are read a chunk of codes at a time: each line, on either side of a
    // chunk's end, takes the price its code alone reads (compared without case as the database
    // compares codes), and a code of no goods takes 0.
    void excelImportPurchasePrices()
    {
        QStringList codes;
        // 1101 codes, K0001 to K1101, with K0003 then replaced by é0003; three more follow, a code
        // holding a quote and a backslash plus K0500 again in both cases, for 1104 in all.
        for (int i = 1; i <= 1101; ++i)
            codes << QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
        codes[2] = QStringLiteral("é0003");
        codes << QStringLiteral("K\"\\4") << QStringLiteral("K0500") << QStringLiteral("k0500");
        const std::pair<const char *, double> goods[] = {
            {"k0500", 1.5},   // the last code of the first chunk, in the other case
            {"K0501", 2.5},   // the first of the next
            {"K1101", 3.5},   // in the last chunk
            {"K0002 ", 4.5},  // no code the workbook holds
            {"É0003", 5.5},   // the same as é0003 on PostgreSQL only
            {"K\"\\4", 6.5}}; // quoted as a parameter's value needs
        // Goods are inserted with bound values, so the code with a quote and a backslash is stored
        // exactly as written.
        for (const auto &[code, price] : goods)
            m_fixture->serverExec(QStringLiteral("insert into dd_spmcb(spbh,jhdj) values(:c,:p)"),
                                  {{"c", QString::fromUtf8(code)}, {"p", price}});
        QByteArray workbook;
        XlsCreate(workbook);
        XlsWriteLabel(workbook, 0, 0, QStringLiteral("编号"));
        // Codes go in column A from row 2, in list order, so the imported lines follow that order.
        for (int row = 0; row < codes.size(); ++row)
            XlsWriteLabel(workbook, quint16(row + 1), 0, codes.at(row));
        XlsClose(workbook);
        const QString file = m_fixture->database().home() + QStringLiteral("prices.xls");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(workbook) == workbook.size());
        out.close();
        WorkTable(StockInKind()).clear();
        QCOMPARE(ImportWorkLines(StockInKind(), file, QStringLiteral("RK2412050010001"), Day),
                 int(codes.size()));

        // The same price, looked up one code at a time by a bound query, is the reference each
        // imported line must match.
        Statement one(*dbhouse->adoconn,
                      QStringLiteral("select jhdj from dd_spmcb where spbh= :spbh "));
        QHash<QString, double> alone;
        QStringList expected, read;
        for (const QString &code : std::as_const(codes)) {
            alone[code] = one.bind(0, code).scalar().toDouble();
            expected << code + QLatin1Char('|') + ValueText::number(alone[code]);
        }
        for (const QVariantHash &line : WorkTable(StockInKind()).lines())
            read << line.value("spbh").toString() + QLatin1Char('|') +
                        ValueText::number(line.value("jhdj").toDouble());
        QCOMPARE(read, expected);
        // At the chunk edges, K0500 and k0500 both find k0500's 1.5, K0501 finds 2.5 in the next
        // chunk and K1101 finds 3.5 in the last. K0002 matches no goods, since the stored code
        // carries a trailing space, and K0499 has none, so both read 0.
        QCOMPARE(QList<double>({alone["K0500"], alone["k0500"], alone["K0501"], alone["K1101"],
                                alone["K0002"], alone["K\"\\4"], alone["K0499"]}),
                 QList<double>({1.5, 1.5, 2.5, 3.5, 0, 6.5, 0}));
        // é0003 finds É0003's 5.5 only on PostgreSQL; on other databases it reads 0.
        QCOMPARE(alone["é0003"], m_fixture->database().isPostgres() ? 5.5 : 0.0);
    }

    // The import writes nothing dated out of range.
    void excelImportRefusesADateOutOfRange()
    {
        try {
            // The settings file is no workbook, yet the date error must be the one thrown, so the
            // year 3000, past 2999, is refused before the file is read.
            ImportWorkLines(StockInKind(), m_fixture->settingsFile(), "RK", QDate(3000, 1, 1));
            QFAIL("imported");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("日期超出范围：年份须在1900至2999之间！"));
        }
    }
};

// Runs every private slot as a standalone test program, with init before and cleanup after each
// test function.
QTEST_MAIN(TestLineImport)
#include "tst_lineimport.moc"
