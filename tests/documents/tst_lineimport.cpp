#include "core/dbware.h"
#include "documents/lineimport.h"
#include "documents/worktable.h"
#include "platform/db/valuetext.h"
#include "platform/grid/xlswriter.h"
#include "platform/text/gbk.h"
#include "stockin/stockinkind.h"
#include "tests/support/programfixture.h"
#include "tests/support/spreadsheetreaders.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <limits>
#include <memory>

namespace {

const QDate Day(2024, 12, 5);

} // namespace

class TestLineImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_fixture;

    // A workbook as a spreadsheet program writes it: Gnumeric's cells below a title, in BIFF8
    // or, with the exporter "excel_biff7", in BIFF5.
    static QByteArray converted(const QString &cells,
                                const QString &exporter = QStringLiteral("excel_biff8"))
    {
        return SpreadsheetReaders::ssconvertWorkbookBytes(
            QStringLiteral("<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"60\">编号</gnm:Cell>") +
                cells,
            exporter);
    }
    // A BIFF5 workbook in the Chinese code page, `gbk` in place of as many 'Q's in the cells.
    static QByteArray chineseBiff5(const QString &cells, const QString &gbk)
    {
        const QByteArray bytes = Gbk::encode(gbk);
        return converted(cells, QStringLiteral("excel_biff7"))
            .replace(QByteArray(bytes.size(), 'Q'), bytes)
            .replace(QByteArray::fromHex("42000200e404"), QByteArray::fromHex("42000200a803"));
    }
    // The program's own export (BIFF2): the title, code A in row 2, then `records`.
    static QByteArray plain(const QByteArray &records)
    {
        QByteArray bytes;
        XlsCreate(bytes);
        XlsWriteLabel(bytes, 0, 0, QStringLiteral("编号"));
        XlsWriteLabel(bytes, 1, 0, QStringLiteral("A"));
        bytes += records;
        XlsClose(bytes);
        return bytes;
    }

private slots:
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
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("first"); // code|quantity|price|amount of the first line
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
        const QString a = cell(1, 0, QStringLiteral("A"), 60);
        const auto record = [](quint16 type, const QByteArray &body) {
            QByteArray bytes(4, '\0');
            qToLittleEndian<quint16>(type, bytes.data());
            qToLittleEndian<quint16>(quint16(body.size()), bytes.data() + 2);
            return bytes + body;
        };
        // Row 2, column E, no attributes.
        const QByteArray quantityCell = QByteArray::fromHex("0100040000"
                                                            "0000");
        const auto number = [&](double value) {
            QByteArray bits(8, '\0');
            qToLittleEndian<double>(value, bits.data());
            return bits;
        };
        const QString tooLarge = QStringLiteral("超出范围：绝对值须小于1000000000000！");

        QTest::newRow("stored results of formulas")
            << converted(a + cell(1, 4, "=2+3") + cell(1, 5, "=3/2") + cell(1, 6, "=2*3.5"))
            << QString() << "A|5|1.5|7";
        QTest::newRow("code made by a formula")
            << converted(cell(1, 0, "=&quot;B&quot;&amp;&quot;1&quot;")) << QString() << "B1|0|0|0";
        QTest::newRow("error cell") << converted(a + cell(1, 4, "#DIV/0!", 50))
                                    << "Excel文件第2行E列（数量）是错误值#DIV/0!" << QString();
        QTest::newRow("formula giving an error")
            << converted(a + cell(1, 5, "=1/0")) << "Excel文件第2行F列（单价）是错误值#DIV/0!"
            << QString();
        QTest::newRow("code giving an error")
            << converted(cell(1, 0, "=1/0")) << "Excel文件第2行A列（编号）是错误值#DIV/0!"
            << QString();
        QTest::newRow("formula giving text") << converted(a + cell(1, 6, "=&quot;x&quot;"))
                                             << "Excel文件第2行的金额不是数字：x" << QString();
        QTest::newRow("date as quantity")
            << converted(a + cell(1, 4, "45000", 40, "yyyy-mm-dd"))
            << "Excel文件第2行的数量不是数字：2023-03-15" << QString();
        QTest::newRow("quantity 1e308") << converted(a + cell(1, 4, "1e308", 40))
                                        << "Excel文件第2行E列的数量" + tooLarge << QString();
        QTest::newRow("long numeric code") << converted(cell(1, 0, "1234567890123456789", 40))
                                           << QString() << "1234567890123456768|0|0|0";
        QTest::newRow("code with leading zeros")
            << converted(cell(1, 0, "12", 40, "0000") + cell(1, 4, "3", 40, "0000")) << QString()
            << "0012|3|0|0";
        QTest::newRow("stray far cell")
            << converted(a + cell(59999, 7, "x", 60)) << QString() << "A|0|0|0";
        QTest::newRow("title only") << converted(QString()) << QString() << QString();

        const QString biff5 = QStringLiteral("excel_biff7");
        QTest::newRow("BIFF5 in the Chinese code page")
            << chineseBiff5(cell(1, 0, "QQQQ", 60) + cell(1, 4, "3", 40) + cell(1, 5, "=3/2") +
                                cell(1, 6, "=2*3.5"),
                            QStringLiteral("螺丝"))
            << QString() << "螺丝|3|1.5|7";
        QTest::newRow("BIFF5 code made by a formula")
            << converted(cell(1, 0, "=&quot;B&quot;&amp;&quot;1&quot;"), biff5) << QString()
            << "B1|0|0|0";
        QTest::newRow("BIFF5 error cell")
            << converted(a + cell(1, 4, "#DIV/0!", 50), biff5)
            << "Excel文件第2行E列（数量）是错误值#DIV/0!" << QString();
        QTest::newRow("BIFF5 date as quantity")
            << converted(a + cell(1, 4, "45000", 40, "yyyy-mm-dd"), biff5)
            << "Excel文件第2行的数量不是数字：2023-03-15" << QString();
        QTest::newRow("BIFF5 code with leading zeros")
            << converted(cell(1, 0, "12", 40, "0000"), biff5) << QString() << "0012|0|0|0";

        QTest::newRow("old formula record")
            << plain(record(0x0006, quantityCell + number(5) + QByteArray(2, '\0'))) << QString()
            << "A|5|0|0";
        QTest::newRow("old error record")
            << plain(record(0x0005, quantityCell + QByteArray::fromHex("0701")))
            << "Excel文件第2行E列（数量）是错误值#DIV/0!" << QString();
        QTest::newRow("NaN number")
            << plain(
                   record(0x0003, quantityCell + number(std::numeric_limits<double>::quiet_NaN())))
            << "Excel文件第2行的数量不是数字：nan" << QString();
        QTest::newRow("infinite number")
            << plain(record(0x0003, quantityCell + number(std::numeric_limits<double>::infinity())))
            << "Excel文件第2行的数量不是数字：inf" << QString();
    }
    void excelImportOddWorkbooks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, error);
        QFETCH(QString, first);
        const QString file = m_fixture->database().home() + QStringLiteral("odd.xls");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(workbook) == workbook.size());
        out.close();
        WorkTable(StockInKind()).clear();
        QString thrown;
        int imported = -1;
        try {
            imported = ImportWorkLines(StockInKind(), file, QStringLiteral("RK2412050010001"), Day);
        } catch (const std::runtime_error &e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        const QList<QVariantHash> lines = WorkTable(StockInKind()).lines();
        QCOMPARE(lines.size(), first.isEmpty() ? 0 : 1);
        QCOMPARE(imported, error.isEmpty() ? int(lines.size()) : -1);
        if (first.isEmpty())
            return;
        const QVariantHash &line = lines.first();
        QCOMPARE(QStringList({line.value("spbh").toString(),
                              ValueText::number(line.value("sl").toDouble()),
                              ValueText::number(line.value("dj").toDouble()),
                              ValueText::number(line.value("je").toDouble())})
                     .join(QLatin1Char('|')),
                 first);
    }

    // Shared strings spill from their record into the records that continue it, some split
    // inside their characters: every code reads whole.
    void excelImportSharedStringsAcrossRecords()
    {
        QString cells;
        QStringList codes;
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
        QCOMPARE(ImportWorkLines(StockInKind(), file, QStringLiteral("RK2412050010001"), Day), 600);
        QStringList read;
        for (const QVariantHash &line : WorkTable(StockInKind()).lines())
            read << line.value("spbh").toString();
        QCOMPARE(read, codes);
    }

    // The import writes nothing dated out of range.
    void excelImportRefusesADateOutOfRange()
    {
        try {
            ImportWorkLines(StockInKind(), m_fixture->settingsFile(), "RK", QDate(3000, 1, 1));
            QFAIL("imported");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("日期超出范围：年份须在1900至2999之间！"));
        }
    }
};

QTEST_MAIN(TestLineImport)
#include "tst_lineimport.moc"
