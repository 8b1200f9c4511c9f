/*
 * Tests the grid exporters against a scratch database table of two rows whose code and name hold
 * quotes, markup, braces, a backslash, a line break and Chinese text. init builds the table, opens
 * a Dataset over it and binds a GridModel with four columns, one of them hidden; cleanup tears all
 * of it down, so every test starts fresh. Each test writes one format through exported and reads
 * the bytes back as a reader of that format would: line by line, through QTextDocument, through
 * the RTF and XLS walkers below, or through outside spreadsheet programs.
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridmodel.h"
#include "tests/support/spreadsheetreaders.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>
#include <QtTest>

namespace {

// Holds a double quote, which forces quoting in the delimited formats.
const QString TrickyCode = QStringLiteral("A\"1");
// Holds a comma, quotes, a tag, braces, a backslash and a newline, each special to at least one
// format, plus text outside Latin-1.
const QString TrickyName = QStringLiteral("纸张, \"特号\" <b>{x}\\\n第二行");

// The texts of the table cells of an RTF file, read the way a word processor reads them.
QStringList rtfCells(const QByteArray &rtf)
{
    // Text is collected only between \intbl and \cell, so font tables and other groups add
    // nothing.
    QStringList cells;
    QString current;
    bool inCell = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{' || c == '}' || c == '\n')
            continue;
        if (c != '\\') {
            if (inCell)
                current += QLatin1Char(c);
            continue;
        }
        // Escaped backslashes and braces become literal characters; anything else after a
        // backslash is read as a control word.
        const char next = rtf.at(i + 1);
        if (next == '\\' || next == '{' || next == '}') {
            current += QLatin1Char(next);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf.at(end))))
            ++end;
        const QByteArray word = rtf.mid(i + 1, end - i - 1);
        qsizetype numberEnd = end;
        while (numberEnd < rtf.size() &&
               (rtf.at(numberEnd) == '-' || std::isdigit(rtf.at(numberEnd))))
            ++numberEnd;
        const int number = rtf.mid(end, numberEnd - end).toInt();
        // A single space after the word is its delimiter and is swallowed; otherwise i stops on
        // the word's last character so that the loop's ++i lands on the next one.
        i = numberEnd < rtf.size() && rtf.at(numberEnd) == ' ' ? numberEnd : numberEnd - 1;
        if (word == "intbl") {
            inCell = true;
            current.clear();
        } else if (word == "cell") {
            cells << current;
            inCell = false;
        } else if (word == "line") {
            current += QLatin1Char('\n');
        } else if (word == "u") {
            current += QChar(char16_t(number));
            ++i; // the replacement character for readers without Unicode
        }
    }
    return cells;
}

struct XlsCell
{
    quint16 type;
    int row;
    int column;
    QByteArray data;
};

// Walks records of a two-byte little-endian type, a two-byte length and that many data bytes,
// keeping the cell records of types 2 to 4.
QList<XlsCell> xlsCells(const QByteArray &bytes)
{
    QList<XlsCell> cells;
    // Stops once fewer than four bytes remain, as no further record header fits.
    for (qsizetype pos = 0; pos + 4 <= bytes.size();) {
        const auto type = qFromLittleEndian<quint16>(bytes.constData() + pos);
        const auto length = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        const QByteArray data = bytes.mid(pos + 4, length);
        if (type >= 2 && type <= 4)
            cells.append({type, qFromLittleEndian<quint16>(data.constData()),
                          qFromLittleEndian<quint16>(data.constData() + 2), data.mid(7)});
        pos += 4 + length;
    }
    return cells;
}

} // namespace

class TestExporters : public QObject
{
    Q_OBJECT

private:
    // Created in this order in init and released in reverse in cleanup, since the model keeps the
    // dataset's raw pointer and the dataset keeps the connection's.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Dataset> m_list;
    std::unique_ptr<GridModel> m_model;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        execSql(*m_conn, sql, params);
    }

    // Failures are only logged, so a failing write yields whatever was written before it and the
    // comparisons report the mismatch.
    QByteArray exported(GridExport::Format format)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!GridExport::write(*m_model, format, &buffer, &error))
            qWarning() << error;
        return buffer.data();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_conn = m_db->openServer();
        execScript(*m_conn,
                   QStringLiteral(
                       "create table e (iid {ID}, code {T}, name {T}, memo {T}, qty {F}, ok {B})"));
        exec(QStringLiteral(
                 "insert into e (code, name, memo, qty) values (:c, :n, 'hidden', 1234.5)"),
             {{QStringLiteral("c"), TrickyCode}, {QStringLiteral("n"), TrickyName}});
        // Leaves memo and qty null, so the last exported cell of every format is empty.
        exec(QStringLiteral("insert into e (code, name, qty) values ('B2', '铜版纸', null)"));
        m_list = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qlist"));
        m_list->setSql(QStringLiteral("select * from e order by iid"));
        m_list->setPaging(QString(), QStringLiteral("iid"));
        m_list->open();
        m_model = std::make_unique<GridModel>();
        // memo is hidden, so every export shows three columns: 编号, 名称 and 数量. The "0.00" format
        // turns 1234.5 into 1234.50.
        m_model->setColumns({{.fieldName = "code", .title = "编号", .width = 60},
                             {.fieldName = "memo", .title = "备注", .visible = false},
                             {.fieldName = "name", .title = "名称", .width = 200},
                             {.fieldName = "qty", .title = "数量", .displayFormat = "0.00"}});
        m_model->setDataset(m_list.get());
    }

    void cleanup()
    {
        m_model.reset();
        m_list.reset();
        m_conn.reset();
        m_db.reset();
    }

    void delimitedFilesQuoteWhatNeedsQuoting_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // A field containing a quote, comma or line break is wrapped in quotes with inner quotes
        // doubled; B2 needs none, and the null quantity leaves an empty last field.
        QTest::newRow("csv") << int(GridExport::Format::Csv)
                             << QStringLiteral(
                                    "编号,名称,数量\r\n"
                                    "\"A\"\"1\",\"纸张, \"\"特号\"\" <b>{x}\\\n第二行\",1234.50\r\n"
                                    "B2,铜版纸,\r\n");
        // Tab-separated, yet the name still needs quotes for its quote and newline, and the code
        // for its quote.
        QTest::newRow("txt")
            << int(GridExport::Format::Text)
            << QStringLiteral("编号\t名称\t数量\r\n"
                              "\"A\"\"1\"\t\"纸张, \"\"特号\"\" <b>{x}\\\n第二行\"\t1234.50\r\n"
                              "B2\t铜版纸\t\r\n");
    }

    void delimitedFilesQuoteWhatNeedsQuoting()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        const QByteArray bytes = exported(GridExport::Format(format));
        // Both delimited formats open with the UTF-8 byte order mark, which is cut off before the
        // comparison.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
    }

    void htmlDeclaresUtf8AndEscapesTheText()
    {
        const QByteArray bytes = exported(GridExport::Format::Html);
        QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
        // The tag in TrickyName must arrive escaped, never as markup.
        QVERIFY(!bytes.contains("<b>{x}"));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(bytes));
        // What a browser shows: one line per cell, the line break kept.
        QStringList expected{"编号", "名称", "数量", TrickyCode};
        expected << TrickyName.split(QLatin1Char('\n'));
        expected << QStringLiteral("1234.50") << QStringLiteral("B2") << QStringLiteral("铜版纸");
        // SkipEmptyParts drops the null quantity's empty cell, so the list ends at 铜版纸.
        QCOMPARE(document.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    void rtfCarriesEveryCharacterInSevenBits()
    {
        const QByteArray bytes = exported(GridExport::Format::Rtf);
        QVERIFY(bytes.startsWith("{\\rtf1"));
        // Where char is signed, bytes of 0x80 and up are negative, so this demands pure seven-bit
        // bytes with no zero byte.
        QVERIFY(std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c > 0; }));
        // Unlike the HTML text, the RTF reading keeps the null quantity as an empty last cell.
        QCOMPARE(rtfCells(bytes), (QStringList{"编号", "名称", "数量", TrickyCode, TrickyName,
                                               "1234.50", "B2", "铜版纸", ""}));
    }

    void xlsHoldsTheShownColumnsSideBySide()
    {
        const QList<XlsCell> cells = xlsCells(exported(GridExport::Format::Xls));
        // Three titles, three values in the first row, and two in the second, because the null
        // quantity writes no record.
        QCOMPARE(cells.size(), 3 + 3 + 2);
        // The hidden memo column takes no place, so 名称 sits in column 1.
        QCOMPARE(cells.at(1).column, 1);
        // A label's value is a length byte, here 4, followed by that many text bytes.
        QCOMPARE(cells.at(1).data, QByteArray("\x04") + QByteArray::fromHex("c3fbb3c6")); // 名称
        const XlsCell &qty = cells.at(5);
        // The quantity is a type-3 record whose value is an eight-byte little-endian double.
        QCOMPARE(qty.type, quint16(0x0003));
        QCOMPARE((QList<int>{qty.row, qty.column}), (QList<int>{1, 2}));
        double value;
        std::memcpy(&value, qty.data.constData(), 8);
        QCOMPARE(qFromLittleEndian(value), 1234.5);
        // The last record is 铜版纸 in row 2, column 1, with nothing after it for the null quantity.
        QCOMPARE((QList<int>{cells.last().row, cells.last().column}), (QList<int>{2, 1}));
    }

    void formulaTextOpensAsText_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // Texts starting with =, @, - or + get a leading apostrophe, while the numbers -5.00 and
        // 2.00 stay bare. A leading tab or carriage return counts too, and the carriage return
        // also forces quotes.
        QTest::newRow("csv") << int(GridExport::Format::Csv)
                             << QStringLiteral("编号,名称,数量,合格\r\n"
                                               "'=1+2,'@SUM(A1),-5.00,1\r\n"
                                               "'-x,'+1,2.00,0\r\n"
                                               "'\t=1,\"'\r=2\",3.00,0\r\n");
        // In tab-separated text the tab inside "'\t=1" is a delimiter character, so that field is
        // quoted as well.
        QTest::newRow("txt") << int(GridExport::Format::Text)
                             << QStringLiteral("编号\t名称\t数量\t合格\r\n"
                                               "'=1+2\t'@SUM(A1)\t-5.00\t1\r\n"
                                               "'-x\t'+1\t2.00\t0\r\n"
                                               "\"'\t=1\"\t\"'\r=2\"\t3.00\t0\r\n");
        // The expected HTML text shows the tab as a space and the carriage return as a line break.
        QTest::newRow("htm") << int(GridExport::Format::Html)
                             << QStringLiteral("编号\n名称\n数量\n合格\n"
                                               "'=1+2\n'@SUM(A1)\n-5.00\n1\n"
                                               "'-x\n'+1\n2.00\n0\n"
                                               "' =1\n'\n=2\n3.00\n0");
    }

    // A text that a spreadsheet would run as a formula opens as a text; numbers stay numbers,
    // and a boolean reads 1 or 0 on either database.
    void formulaTextOpensAsText()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        // Replaces init's two rows with three rows that look like formulas.
        exec(QStringLiteral("delete from e"));
        const QString insert =
            QStringLiteral("insert into e (code, name, qty, ok) values (:c, :n, :q, :ok)");
        exec(insert, {{QStringLiteral("c"), QStringLiteral("=1+2")},
                      {QStringLiteral("n"), QStringLiteral("@SUM(A1)")},
                      {QStringLiteral("q"), -5.0},
                      {QStringLiteral("ok"), true}});
        exec(insert, {{QStringLiteral("c"), QStringLiteral("-x")},
                      {QStringLiteral("n"), QStringLiteral("+1")},
                      {QStringLiteral("q"), 2.0},
                      {QStringLiteral("ok"), false}});
        exec(insert, {{QStringLiteral("c"), QStringLiteral("\t=1")},
                      {QStringLiteral("n"), QStringLiteral("\r=2")},
                      {QStringLiteral("q"), 3.0},
                      {QStringLiteral("ok"), false}});
        // The dataset must be reopened to see rows written behind it.
        m_list->reopen();
        // This column set adds the boolean ok column and drops the hidden memo column.
        m_model->setColumns({{.fieldName = "code", .title = "编号"},
                             {.fieldName = "name", .title = "名称"},
                             {.fieldName = "qty", .title = "数量", .displayFormat = "0.00"},
                             {.fieldName = "ok", .title = "合格"}});
        const QByteArray bytes = exported(GridExport::Format(format));
        if (GridExport::Format(format) == GridExport::Format::Html) {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(bytes));
            QCOMPARE(document.toPlainText()
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                         .join(QLatin1Char('\n')),
                     expected);
        } else {
            // Skips the three-byte byte order mark.
            QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
        }
    }

    // The sheet as python3-xlrd and Gnumeric read it: xlrd every value, Chinese included;
    // Gnumeric every cell.
    void xlsOpensInOtherPrograms()
    {
        QTemporaryDir dir;
        // A Chinese file name also checks that the path reaches both readers intact.
        const QString path = dir.filePath(QStringLiteral("清单.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(exported(GridExport::Format::Xls));
        file.close();
        QList<QVariantList> rows;
        QString error;
        const bool xlrd = SpreadsheetReaders::xlrdRows(path, &rows, &error);
        if (xlrd)
            QCOMPARE(rows, (QList<QVariantList>{{"编号", "名称", "数量"},
                                                {TrickyCode, TrickyName, 1234.5},
                                                {"B2", "铜版纸", ""}}));
        QStringList lines;
        const bool gnumeric = SpreadsheetReaders::ssconvertLines(path, &lines, &error);
        if (gnumeric) {
            // Three rows span four lines, because TrickyName's line break stays inside a quoted
            // field.
            QCOMPARE(lines.size(), 4); // the line break inside a cell is quoted
            QVERIFY2(lines.at(3).startsWith(QStringLiteral("B2,")), qPrintable(lines.at(3)));
        }
        // Skipped only when neither reader produced output, with the error text the readers left.
        if (!xlrd && !gnumeric)
            QSKIP(qPrintable(error));
    }

    void xlsRefusesMoreRowsThanASheetHolds()
    {
        // 65534 generated rows plus init's two make 65536 data rows, 65537 with the title row.
        exec(QStringLiteral(
            "with recursive r(n) as (select 1 union all select n + 1 from r "
            "where n < 65534) insert into e (code) select cast(n as varchar(10)) from r"));
        m_list->reopen();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(!GridExport::write(*m_model, GridExport::Format::Xls, &buffer, &error));
        QCOMPARE(error, GridExport::tooManyRowsForXls(65536));
        // The refusal happens before anything reaches the device.
        QVERIFY(buffer.data().isEmpty());
    }
};

// Runs every private slot as a test, calling init before each one and cleanup after it.
QTEST_MAIN(TestExporters)
#include "tst_exporters.moc"
