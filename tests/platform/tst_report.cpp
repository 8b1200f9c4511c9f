/*
 * Drives the report engine against a test database. It loads the shipped templates, prepares pages
 * from bound datasets, breaks them into pages, formats values, round-trips the template file, and
 * exports to PDF, pictures and a cell file. init builds a fresh database for each test, stages one
 * document and installs a prompt script. The script records every message shown and rejects every
 * modal dialog, so no window ever waits for a user. cleanup removes the script, then frees the
 * datasets, connection and database in the reverse of the order they were made.
 */
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportformat.h"
#include "platform/report/reportprint.h"
#include "platform/report/templatefile.h"
#include "platform/text/gbk.h"
#include "platform/ui/prompt.h"
#include "tests/platform/tst_report_support.h"
#include "tests/support/testdatabase.h"

#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

const QString DocNo = QStringLiteral("RK2401150010001");

QString sourceTemplate(const QString &name)
{
    // The path is built from the QUORIN_SOURCE_DIR environment variable, so that variable must be
    // set for the shipped templates to load. If it is unset, the path becomes an absolute one
    // under /report/.
    return qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report/") + name;
}

QStringList lineNames(const PreparedPage &page)
{
    // Keeps only texts that are a whole line name, such as 铜版纸7号, so header and total texts are
    // ignored. The page's order is kept, which lets the tests compare sequences.
    return page.texts().filter(QRegularExpression(QStringLiteral("^铜版纸\\d+号$")));
}

ReportTemplate templateFrom(const QByteArray &json)
{
    ReportTemplate t;
    QString error;
    // A template written inline by a test that fails to parse stops the whole run, instead of
    // letting the test go on with an empty template.
    if (!TemplateFile::fromJson(json, &t, &error))
        qFatal("%s", qPrintable(error));
    return t;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private:
    // Each of these three is made from the one before it: the connection opens the database, and
    // the datasets read through the connection.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_local;
    std::unique_ptr<ReportStaging::Datasets> m_sets;
    // Records the texts of shown messages and answers dialogs in place of a user. Prompt holds a
    // pointer to it between setScript calls.
    Prompt::Script m_script;
    // Counts the modal dialogs a test reached. Each one was rejected at once.
    int m_modals = 0;

    void bind(Report &report)
    {
        // These are the dataset names that the shipped templates' fields are written against, for
        // example qkhdb_s.ddbh.
        report.setDataset(QStringLiteral("qkhdb_s"), &m_sets->qkh);
        report.setDataset(QStringLiteral("qdddb_s"), &m_sets->qdd);
    }

    void exec(const QString &sql) { execSql(*m_local, sql); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_local = m_db->openLocal();
        // Stages DocNo with 12 lines and 10 to a page, so the shipped templates break after the
        // tenth line.
        ReportStaging::fill(*m_local, DocNo, 12, 10);
        m_sets = std::make_unique<ReportStaging::Datasets>(m_local.get());
        m_script = Prompt::Script();
        m_modals = 0;
        // Every dialog returns Rejected, as if it had been cancelled, and is counted. A test that
        // must not open one checks that m_modals stays at 0.
        m_script.runModal = [this](QDialog *) {
            ++m_modals;
            return int(QDialog::Rejected);
        };
        Prompt::setScript(&m_script);
    }

    void cleanup()
    {
        // The script is unregistered first, before the objects behind the datasets are freed in
        // reverse order of creation.
        Prompt::setScript(nullptr);
        m_sets.reset();
        m_local.reset();
        m_db.reset();
    }

    void stockInTemplates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<bool>("withCode");
        // Paper sizes are in millimetres: 99 and 148.5 are a third and a half of A4's 297 height.
        // Names ending in w have no material-code column.
        QTest::newRow("third A4, code") << "sdgrk" << QSizeF(210, 99) << true;
        QTest::newRow("half A4, code") << "sdgrk2" << QSizeF(210, 148.5) << true;
        QTest::newRow("A4, code") << "sdgrk1" << QSizeF(210, 297) << true;
        QTest::newRow("third A4") << "sdgrkw" << QSizeF(210, 99) << false;
        QTest::newRow("half A4") << "sdgrk2w" << QSizeF(210, 148.5) << false;
        QTest::newRow("A4") << "sdgrk1w" << QSizeF(210, 297) << false;
    }

    // One document of 12 lines on pages of 10: every page carries the header and the whole
    // document's totals, the lines come in their order on their own page, and the layout
    // stays inside the paper's margins.
    void stockInTemplates()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, paper);
        QFETCH(bool, withCode);
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(name)));
        // The name is given without an extension, and the report records it with .rmf appended.
        QCOMPARE(report.fileName(), sourceTemplate(name) + QStringLiteral(".rmf"));
        const PreparedReport pages = report.prepare();
        // 12 lines at 10 to a page give 2 pages.
        QCOMPARE(pages.size(), 2);

        QStringList expectedLines;
        for (int i = 1; i <= 12; ++i)
            expectedLines << QStringLiteral("铜版纸%1号").arg(i);
        QCOMPARE(lineNames(pages.at(0)), expectedLines.mid(0, 10));
        QCOMPARE(lineNames(pages.at(1)), expectedLines.mid(10));
        QVERIFY(pages.at(1).texts().contains(QStringLiteral("11")));

        // Both pages must show the header and the whole document's totals, such as 942.00 and the
        // same amount in words, rather than per-page sums.
        const QStringList everyPage{QStringLiteral("宏达印刷厂"),
                                    QStringLiteral("物料入库单"),
                                    QStringLiteral("0755-88886666"),
                                    DocNo,
                                    QStringLiteral("2024-01-15"),
                                    QStringLiteral("华南纸业"),
                                    QStringLiteral("李明"),
                                    QStringLiteral("020-12345678"),
                                    QStringLiteral("广州市天河路1号"),
                                    QStringLiteral("78.00"),
                                    QStringLiteral("942.00"),
                                    QStringLiteral("玖佰肆拾贰元整"),
                                    QStringLiteral("急用"),
                                    QStringLiteral("王芳"),
                                    QStringLiteral("12.50"),
                                    QStringLiteral("仓管员签字：")};
        const PageSetup setup = report.reportTemplate().page;
        for (const PreparedPage &page : pages) {
            QCOMPARE(page.size, paper);
            for (const QString &text : everyPage)
                QVERIFY2(page.texts().contains(text), qPrintable(text));
            QCOMPARE(page.texts().contains(QStringLiteral("物料编号")), withCode);
            // The content rectangle is widened by 0.01 mm on each side, so an item placed exactly
            // on a margin is not failed by floating-point rounding.
            const QRectF content = setup.contentRect().adjusted(-0.01, -0.01, 0.01, 0.01);
            for (const PreparedItem &item : page.items)
                QVERIFY2(content.contains(item.rect), qPrintable(item.text));
        }
        // WL001 belongs to the first line, so it appears on the first page only when the template
        // has the code column.
        QCOMPARE(pages.at(0).texts().contains(QStringLiteral("WL001")), withCode);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The printer's paper is taken from the first prepared page, and every page is sent as one
        // job into the PDF file.
        ReportPrint::setupPrinter(printer, pages.first().size);
        ReportPrint::sendPages(printer, pages);
        QCOMPARE(ReportStaging::pdfPageCount(pdf), 2);
        const QString info = ReportStaging::popplerOutput(QStringLiteral("pdfinfo"), {pdf});
        const auto size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                .match(info);
        QVERIFY(size.hasMatch());
        // pdfinfo reports sizes in points, and mm × 72 / 25.4 converts millimetres to points: 210
        // mm gives 595.3 pt and 99 mm gives 280.6 pt. One point of tolerance allows for rounding.
        QVERIFY(qAbs(size.captured(1).toDouble() - paper.width() * 72 / 25.4) < 1);
        QVERIFY(qAbs(size.captured(2).toDouble() - paper.height() * 72 / 25.4) < 1);
        // The file's pages by the lines' names and amounts.
        const QString first = ReportStaging::pdfPageText(pdf, 1);
        // Reading each page's text out of the file checks that the printed break falls where the
        // prepared one did.
        const QString second = ReportStaging::pdfPageText(pdf, 2);
        QVERIFY(first.contains(QStringLiteral("铜版纸1号")) &&
                first.contains(QStringLiteral("120.50")));
        QVERIFY(!first.contains(QStringLiteral("铜版纸11号")));
        QVERIFY(second.contains(QStringLiteral("铜版纸12号")) &&
                second.contains(QStringLiteral("132.50")));
        QVERIFY(!second.contains(QStringLiteral("铜版纸10号")));
        // The totals are printed on both pages of the file as well.
        QVERIFY(first.contains(QStringLiteral("942.00")) &&
                second.contains(QStringLiteral("942.00")));
    }

    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Empty content means no file is written at all, so this row gets the missing-file reason.
        QTest::newRow("missing") << QByteArray() << "报表模板文件不存在";
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "不是有效的JSON";
        QTest::newRow("another file") << QByteArray("{\"format\": \"x\"}") << "文件不是报表模板";
        QTest::newRow("field without dataset")
            << QByteArray("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"footer\","
                          " \"items\": [{\"field\": \"ddbh\"}]}]}")
            << "数据集.字段";
        QTest::newRow("unknown band")
            << QByteArray("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"side\"}]}")
            << "未知的“band”";
        // 1e300 is caught by the range check. The limit is the 0 to 2000 mm named in the message.
        QTest::newRow("huge paper")
            << QByteArray("{\"format\": \"quorin-report\", \"page\": {\"paper\": \"custom\","
                          " \"width\": 1e300, \"height\": 200}}")
            << "“width”应在0到2000毫米之间";
        // 2000.5 lies just past the 2000 mm limit, so a band taller than any allowed paper is
        // refused.
        QTest::newRow("band taller than any paper")
            << QByteArray("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"footer\","
                          " \"height\": 2000.5}]}")
            << "“height”应在0到2000毫米之间";
        QTest::newRow("item left of the page")
            << QByteArray("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"footer\","
                          " \"items\": [{\"text\": \"x\", \"x\": -1e300}]}]}")
            << "“x”应在0到2000毫米之间";
        // Both 1e300 and 1e-300 fall outside the allowed 1 to 200 points, at either end.
        QTest::newRow("huge font")
            << QByteArray("{\"format\": \"quorin-report\", \"font\": {\"size\": 1e300}}")
            << "字号应在1到200磅之间";
        QTest::newRow("tiny font")
            << QByteArray("{\"format\": \"quorin-report\", \"font\": {\"size\": 1e-300}}")
            << "字号应在1到200磅之间";
        // An item's own font is checked against the same range as the template font.
        QTest::newRow("font below the designer's smallest")
            << QByteArray("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"footer\","
                          " \"items\": [{\"text\": \"x\", \"font\": {\"size\": 0.0001}}]}]}")
            << "字号应在1到200磅之间";
    }

    // A template that cannot be loaded is reported, and the template loaded before it is not
    // previewed or printed in its place.
    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The broken file is named like a shipped template, so the message must name the temporary
        // path and not the shipped one.
        const QString path = dir.filePath(QStringLiteral("sdgrk2w.rmf"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Report report;
        bind(report);
        // A good template is loaded first, so the test can show that the failed load which follows
        // does not leave it in use.
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk2w.rmf"))));
        QVERIFY(m_script.shown.isEmpty());

        // With no .rmf given, the loader looks for the file with that extension added, which is
        // the path written above.
        QVERIFY(!report.loadFromFile(dir.filePath(QStringLiteral("sdgrk2w"))));
        // Exactly one message is shown. It starts with 操作失败：, then gives the reason and the path.
        QCOMPARE(m_script.shown.size(), 1);
        QVERIFY(m_script.lastText().startsWith(QStringLiteral("操作失败：")));
        QVERIFY2(m_script.lastText().contains(reason), qPrintable(m_script.lastText()));
        QVERIFY(m_script.lastText().contains(path));
        // After the failed load, preview opens no dialog and print returns false. The template
        // loaded before is not used in place of the failed one.
        report.showPreview();
        QVERIFY(!report.print());
        QCOMPARE(m_modals, 0);
    }

    void namesAfterTheTemplate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        // These templates parse and load, because a missing dataset or field is found only when
        // prepare looks the name up.
        QTest::newRow("dataset")
            << QByteArray("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"master\","
                          " \"dataset\": \"qzz_s\"}]}")
            << "报表数据集不存在：qzz_s";
        QTest::newRow("field")
            << QByteArray(
                   "{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"master\","
                   " \"dataset\": \"qkhdb_s\", \"items\": [{\"field\": \"qkhdb_s.nope\"}]}]}")
            << "报表字段不存在：qkhdb_s.nope";
    }

    void namesAfterTheTemplate()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        Report report;
        bind(report);
        // setTemplate skips file loading, so the name checks can only happen in prepare.
        report.setTemplate(templateFrom(json));
        try {
            report.prepare();
            QFAIL("prepared a template that names what is not there");
        } catch (const ReportError &error) {
            // prepare reports the missing name by throwing ReportError, and its message must be
            // exactly the expected text, with the name included.
            QCOMPARE(QString::fromUtf8(error.what()), reason);
        }
    }

    // The same engine serves the pairs linked on the partner code and the slip table alone, by
    // whatever names the program registers them under.
    void datasetsByName()
    {
        // The partner and line tables are emptied, so only the rows inserted below are read.
        exec(QStringLiteral("delete from tb_khb"));
        exec(QStringLiteral("delete from tb_mxb"));
        for (const char *code : {"K1", "K2"})
            exec(QStringLiteral("insert into tb_khb(khbh, khmc) values('%1', '客户%1')")
                     .arg(QLatin1String(code)));
        // Lines are inserted with K2's first, so the expected order shows they are grouped under
        // their partner and not read in table order.
        for (const char *line : {"K2:丙", "K1:甲", "K1:乙"}) {
            const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(':'));
            exec(QStringLiteral("insert into tb_mxb(khbh, spmc) values('%1', '%2')")
                     .arg(parts.at(0), parts.at(1)));
        }
        Dataset qkhd(m_local.get(), QStringLiteral("qkhd"));
        Dataset qddd(m_local.get(), QStringLiteral("qddd"));
        qkhd.setSql(QStringLiteral("select * from tb_khb"));
        qddd.setSql(QStringLiteral("select * from tb_mxb"));
        // The lines dataset becomes a detail of the partner dataset, linked on khbh.
        qddd.setMaster(&qkhd, {QStringLiteral("khbh")}, {QStringLiteral("khbh")},
                       {QStringLiteral("khbh")});
        // registerDataset makes the names known to every report. They are cleared again at the end
        // of the test, so later tests do not find them.
        Report::registerDataset(QStringLiteral("qkhdbd_s"), &qkhd);
        Report::registerDataset(QStringLiteral("qddddb_s"), &qddd);
        Report linked;
        linked.setTemplate(templateFrom("{\"format\": \"quorin-report\", \"bands\": ["
                                        "{\"band\": \"master\", \"dataset\": \"qkhdbd_s\", "
                                        "\"items\": [{\"field\": \"qkhdbd_s.khmc\"}]},"
                                        "{\"band\": \"detail\", \"dataset\": \"qddddb_s\", "
                                        "\"items\": [{\"field\": \"qddddb_s.spmc\"}]}]}"));
        const PreparedReport pages = linked.prepare();
        // Each partner row starts its own page with its lines under it: K1 with 甲 and 乙 in
        // insertion order, then K2 with 丙.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).texts(), QStringList({"客户K1", "甲", "乙"}));
        QCOMPARE(pages.at(1).texts(), QStringList({"客户K2", "丙"}));

        // The date is bound as a parameter, so it reaches the dataset as a date value that the
        // item's dateFormat can then format.
        execSql(*m_local,
                QStringLiteral("insert into x_hkdyb(drq, dwmc, je, jedx) values(:d, "
                               "'华南纸业', 1005.5, '壹仟零伍元伍角')"),
                {{QStringLiteral("d"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))}});
        Dataset qkdst2(m_local.get(), QStringLiteral("qkdst2"));
        qkdst2.setSql(QStringLiteral("select * from x_hkdyb"));
        Report slip;
        // setDataset binds a name for this report only, as opposed to registerDataset above.
        slip.setDataset(QStringLiteral("qkdst2_s"), &qkdst2);
        slip.setTemplate(
            templateFrom("{\"format\": \"quorin-report\", \"bands\": ["
                         "{\"band\": \"pageHeader\", \"items\": [{\"text\": \"收款单\"}]},"
                         "{\"band\": \"master\", \"dataset\": \"qkdst2_s\", \"items\": ["
                         "{\"field\": \"qkdst2_s.drq\", \"dateFormat\": \"yyyy年M月d日\"},"
                         "{\"field\": \"qkdst2_s.je\", \"numberFormat\": \"#,##0.00\"},"
                         "{\"field\": \"qkdst2_s.jedx\"}]}]}"));
        const PreparedReport slipPages = slip.prepare();
        QCOMPARE(slipPages.size(), 1);
        // The number format 1,005.50 adds a thousands separator and keeps two decimals.
        QCOMPARE(slipPages.at(0).texts(),
                 QStringList({"收款单", "2024年3月5日", "1,005.50", "壹仟零伍元伍角"}));
        Report::registerDataset(QStringLiteral("qkhdbd_s"), nullptr);
        Report::registerDataset(QStringLiteral("qddddb_s"), nullptr);
    }

    // Lines that do not fit run on to further pages under the page and detail headers again;
    // the footer closes the last one.
    void detailRunsOnToNextPages()
    {
        // With 25 lines and 100 to a page, only the band heights can force the breaks.
        ReportStaging::fill(*m_local, DocNo, 25, 100);
        Report report;
        bind(report);
        // The paper is 60 mm high with 5 mm margins, which leaves 50 mm. Page one holds the header
        // (10), master (5) and detail header (5), which leaves 30 mm, or 6 lines of 5 mm. Later
        // pages repeat only the header and detail header (15 mm), which leaves 35 mm, or 7 lines.
        // 6 + 7 + 7 lines leave 5 for the last page: 15 + 25 + the 10 mm footer makes exactly 50
        // mm.
        report.setTemplate(templateFrom(
            "{\"format\": \"quorin-report\","
            " \"page\": {\"paper\": \"custom\", \"width\": 100, \"height\": 60,"
            " \"margins\": {\"left\": 5, \"top\": 5, \"right\": 5, \"bottom\": 5}}, \"bands\": ["
            "{\"band\": \"pageHeader\", \"height\": 10, \"items\": [{\"text\": \"页眉\"}]},"
            "{\"band\": \"master\", \"height\": 5, \"dataset\": \"qkhdb_s\", \"items\": "
            "[{\"field\": \"qkhdb_s.ddbh\"}]},"
            "{\"band\": \"detailHeader\", \"height\": 5, \"items\": [{\"text\": \"表头\"}]},"
            "{\"band\": \"detail\", \"height\": 5, \"dataset\": \"qdddb_s\", \"items\": "
            "[{\"field\": \"qdddb_s.ixh\"}]},"
            "{\"band\": \"footer\", \"height\": 10, \"items\": [{\"text\": \"合计\"}]}]}"));
        const PreparedReport pages = report.prepare();
        QCOMPARE(pages.size(), 4);
        QStringList numbers;
        for (int i = 1; i <= 25; ++i)
            numbers << QString::number(i);
        // The master band and DocNo appear only on the first page, while the page header and
        // detail header repeat on every page.
        const QList<QStringList> expected{QStringList{"页眉", DocNo, "表头"} + numbers.mid(0, 6),
                                          QStringList{"页眉", "表头"} + numbers.mid(6, 7),
                                          QStringList{"页眉", "表头"} + numbers.mid(13, 7),
                                          QStringList{"页眉", "表头"} + numbers.mid(20) +
                                              QStringList{"合计"}};
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(pages.at(p).texts(), expected.at(p));
            QCOMPARE(pages.at(p).size, QSizeF(100, 60));
            for (const PreparedItem &item : pages.at(p).items)
                QVERIFY(item.rect.bottom() <= 55.0001);
        }
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("numberFormat");
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("text");
        const QDateTime day(QDate(2024, 1, 5), QTime(0, 0));
        QTest::newRow("two decimals") << QVariant(12.5) << "0.00"
                                      << ""
                                      << "12.50";
        // Numeric text is converted to a number before it is formatted.
        QTest::newRow("number text") << QVariant("12.5") << "0.000"
                                     << ""
                                     << "12.500";
        QTest::newRow("thousands") << QVariant(1234567.891) << "#,##0.00"
                                   << ""
                                   << "1,234,567.89";
        QTest::newRow("optional decimals") << QVariant(3) << "0.##"
                                           << ""
                                           << "3";
        // With # and no 0 before the point, the leading zero is dropped.
        QTest::newRow("no integer digit") << QVariant(0.5) << "#.##"
                                          << ""
                                          << ".5";
        QTest::newRow("negative") << QVariant(-1234.5) << "#,##0.0"
                                  << ""
                                  << "-1,234.5";
        // -0.001 rounds to zero and is shown without a minus sign.
        QTest::newRow("rounds to zero") << QVariant(-0.001) << "0.00"
                                        << ""
                                        << "0.00";
        // Characters outside the digit pattern are copied around the formatted number.
        QTest::newRow("text around") << QVariant(42) << "¥#,##0.00元"
                                     << ""
                                     << "¥42.00元";
        // A null value and empty text both give an empty string rather than a formatted zero.
        QTest::newRow("null") << QVariant() << "0.00"
                              << ""
                              << "";
        QTest::newRow("empty text") << QVariant("") << "0.00"
                                    << ""
                                    << "";
        // Text that is not a number is passed through unchanged.
        QTest::newRow("not a number") << QVariant("abc") << "0.00"
                                      << ""
                                      << "abc";
        // With no format, the number is shown in its shortest form, so 2.50 becomes 2.5.
        QTest::newRow("general") << QVariant(2.50) << ""
                                 << ""
                                 << "2.5";
        QTest::newRow("date") << QVariant(day) << ""
                              << "yyyy年M月d日"
                              << "2024年1月5日";
        // A date given as text is parsed as yyyy-MM-dd and then formatted again.
        QTest::newRow("date text") << QVariant("2024-01-05") << ""
                                   << "dd/MM/yyyy"
                                   << "05/01/2024";
        // A date with no format is shown as an ISO day, without the time.
        QTest::newRow("date unformatted") << QVariant(day) << ""
                                          << ""
                                          << "2024-01-05";
    }

    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, numberFormat);
        QFETCH(QString, dateFormat);
        QFETCH(QString, text);
        QCOMPARE(ReportFormat::value(value, numberFormat, dateFormat), text);
    }

    // Every property survives the file, and a hand-written template reads back as it was.
    void templateFileRoundTrip()
    {
        ReportTemplate t;
        t.page.paper = Paper::Custom;
        t.page.customSize = QSizeF(241.3, 139.7);
        t.page.landscape = true;
        t.page.margins = QMarginsF(3, 4.5, 6, 7);
        t.font.family = QStringLiteral("Noto Serif CJK SC");
        t.font.size = 11;
        // Bands are added out of order, and the checks below show that the template keeps them in
        // a fixed order: PageHeader first, Footer last.
        for (BandKind kind : {BandKind::Footer, BandKind::PageHeader, BandKind::Detail,
                              BandKind::Master, BandKind::DetailHeader})
            t.addBand(kind).height = 7.5;
        t.band(BandKind::Master)->dataset = QStringLiteral("qkhdb_s");
        t.band(BandKind::Detail)->dataset = QStringLiteral("qdddb_s");
        ReportItem text;
        text.text = QStringLiteral("合计：\n第二行");
        text.rect = QRectF(1.5, 2, 30.25, 6);
        text.style.font = t.font;
        text.style.font.bold = text.style.font.underline = true;
        text.style.alignment = Qt::AlignRight | Qt::AlignBottom;
        // The frame is a set of flags, so a left and bottom edge combine with |.
        text.style.frame = FrameLeft | FrameBottom;
        text.style.frameWidth = 0.5;
        ReportItem field;
        field.kind = ItemKind::Field;
        field.dataset = QStringLiteral("qdddb_s");
        field.field = QStringLiteral("dj");
        field.numberFormat = QStringLiteral("0.000");
        field.dateFormat = QStringLiteral("yyyy-MM-dd");
        field.style.font = ReportFont();
        field.style.font.italic = true;
        field.style.alignment = Qt::AlignHCenter | Qt::AlignTop;
        field.style.frame = FrameAll;
        t.band(BandKind::Detail)->items = {text, field};
        QCOMPARE(t.bands.first().kind, BandKind::PageHeader);
        QCOMPARE(t.bands.last().kind, BandKind::Footer);

        ReportTemplate back;
        QString error;
        QVERIFY2(TemplateFile::fromJson(TemplateFile::toJson(t), &back, &error), qPrintable(error));
        // With landscape set, size() swaps the custom width and height, so 241.3 × 139.7 reads
        // back as 139.7 × 241.3.
        QCOMPARE(back.page.size(), QSizeF(139.7, 241.3));
        // The == comparison covers every property set above, so anything lost or changed on the
        // way through JSON fails here.
        QVERIFY(back == t);

        ReportTemplate shipped;
        // A shipped template must also survive being written out and read again.
        QVERIFY(TemplateFile::load(sourceTemplate(QStringLiteral("sdgrk.rmf")), &shipped, &error));
        QVERIFY(TemplateFile::fromJson(TemplateFile::toJson(shipped), &back, &error));
        QVERIFY(back == shipped);
    }

    void exports_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("jpg") << "页面.jpg";
        QTest::newRow("bmp") << "页面.bmp";
    }

    // A picture per page, of the page's proportions.
    void exports()
    {
        QFETCH(QString, fileName);
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk"))));
        const PreparedReport pages = report.prepare();
        QTemporaryDir dir;
        QString error;
        QVERIFY2(ReportExport::toFile(pages, dir.filePath(fileName), &error), qPrintable(error));
        // imageFileNames derives one file name per page from the given name, and 2 pages give 2
        // files.
        const QStringList names = ReportExport::imageFileNames(dir.filePath(fileName), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        for (const QString &name : names) {
            QImage image(name);
            QVERIFY2(!image.isNull(), qPrintable(name));
            // The picture must keep the paper's proportions: 210 / 99 ≈ 2.121, with 0.02
            // tolerance.
            QVERIFY(qAbs(double(image.width()) / image.height() - 210.0 / 99.0) < 0.02);
        }
        // A .pdf name is refused by this export, and the error names the file.
        QVERIFY(!ReportExport::toFile(pages, dir.filePath(QStringLiteral("页面.pdf")), &error));
        QVERIFY(error.contains(QStringLiteral("页面.pdf")));
    }

    // A page that cannot be put in place takes the pages written before it away again.
    void failedPictureLeavesNoPages()
    {
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk"))));
        const PreparedReport pages = report.prepare();
        QCOMPARE(pages.size(), 2);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("页面.jpg"));
        const QStringList names = ReportExport::imageFileNames(fileName, 2);
        // A folder with the second page's name makes that file impossible to write.
        QVERIFY(QDir().mkdir(names.at(1))); // a folder where the second page goes
        QString error;
        QVERIFY(!ReportExport::toFile(pages, fileName, &error));
        QVERIFY(error.contains(names.at(1)));
        // The first page's picture, already written, is deleted again, so the folder holds no
        // files at all.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void xlsTooLargeIsRefused_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("error");
        // A page of one row and the blank row after it.
        QTest::newRow("rows") << 32769 << 1 << "报表共有 65537 行、1 列";
        QTest::newRow("columns") << 1 << 257 << "报表共有 1 行、257 列";
        QTest::newRow("as many rows as fit") << 32768 << 1 << "";
        QTest::newRow("as many columns as fit") << 1 << 256 << "";
    }

    // Rows and columns past the format's last are refused, not piled onto the last one.
    void xlsTooLargeIsRefused()
    {
        QFETCH(int, pageCount);
        QFETCH(int, columns);
        QFETCH(QString, error);
        PreparedPage page{QSizeF(210, 297), {}};
        // Each item is 1 mm wide at its own x, so each one becomes its own column: 257 items give
        // 257 columns.
        for (int c = 0; c < columns; ++c)
            page.items.append({QRectF(c, 0, 1, 1), QStringLiteral("x"), ItemStyle()});
        const PreparedReport pages(pageCount, page);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("大.xls"));
        QString reason;
        // toFile succeeds exactly when no error is expected. When it fails, it leaves no file
        // behind.
        QCOMPARE(ReportExport::toFile(pages, path, &reason), error.isEmpty());
        QVERIFY2(error.isEmpty() ? reason.isEmpty() : reason.startsWith(error), qPrintable(reason));
        QCOMPARE(QFile::exists(path), error.isEmpty());
    }

    // One block of cells per page, one under the other, laid out as the page shows its texts.
    void exportXls()
    {
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk"))));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("入库单.xls"));
        QString error;
        QVERIFY2(ReportExport::toFile(report.prepare(), path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must begin with this fixed header.
        QVERIFY(bytes.startsWith(QByteArray::fromHex("0900040005001000")));

        // Cells by their place: labels as their GBK bytes, numbers as numbers.
        QMap<QPair<int, int>, QVariant> cells;
        quint16 lastType = 0;
        // Each record is a 16-bit type and a 16-bit length in little-endian order, followed by
        // that many data bytes. The first two 16-bit data fields are taken as the row and column.
        for (qsizetype at = 0; at + 4 <= bytes.size();) {
            const auto type = qFromLittleEndian<quint16>(bytes.constData() + at);
            const auto length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
            const char *data = bytes.constData() + at + 4;
            const QPair<int, int> place(qFromLittleEndian<quint16>(data),
                                        qFromLittleEndian<quint16>(data + 2));
            // Type 0x0004 records are read as a byte string, whose length is at data byte 7 and
            // whose bytes start at byte 8. Type 0x0003 records are read as a double starting at
            // byte 7.
            if (type == 0x0004)
                cells.insert(place, QByteArray(data + 8, quint8(data[7])));
            else if (type == 0x0003)
                cells.insert(place, qFromLittleEndian<double>(data + 7));
            lastType = type;
            at += 4 + length;
        }
        // The walk must end on a record of type 0x000A, with no stray bytes after it.
        QCOMPARE(lastType, quint16(0x000A));
        const auto placesOf = [&](const QVariant &value) {
            QList<QPair<int, int>> places;
            for (auto it = cells.cbegin(); it != cells.cend(); ++it)
                if (it.value() == value)
                    places << it.key();
            return places;
        };
        // Labels are stored as GBK bytes, so the expected texts are encoded the same way before
        // they are compared.
        const auto gbk = [](const char *text) {
            return QVariant(Gbk::encode(QString::fromUtf8(text)));
        };
        const auto docNos = placesOf(gbk("RK2401150010001"));
        const auto firstLine = placesOf(gbk("铜版纸1号"));
        const auto tenthLine = placesOf(gbk("铜版纸10号"));
        const auto eleventhLine = placesOf(gbk("铜版纸11号"));
        // DocNo and the 942 total appear once in each page's block of cells.
        QCOMPARE(docNos.size(), 2);
        QCOMPARE(placesOf(942.0).size(), 2);
        QCOMPARE(firstLine.size(), 1);
        QCOMPARE(tenthLine.size(), 1);
        QCOMPARE(eleventhLine.size(), 1);
        // The tenth line lies 9 rows below the first, in the same column, just as it does on the
        // page.
        QCOMPARE(tenthLine.first(),
                 qMakePair(firstLine.first().first + 9, firstLine.first().second));
        QVERIFY(docNos.at(0).first < firstLine.first().first);
        QVERIFY(tenthLine.first().first < docNos.at(1).first);
        QVERIFY(docNos.at(1).first < eleventhLine.first().first);
        QCOMPARE(eleventhLine.first().second, firstLine.first().second);
        QCOMPARE(placesOf(gbk("WL001")).size(), 1);
        // Of the 13 matches for 12.5, 12 are line prices and one is the first line's amount.
        QCOMPARE(placesOf(12.5).size(), 13); // every line's price and the first line's amount
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
