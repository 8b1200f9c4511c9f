/*
 * Prints a ListGrid through GridPrinter to PDF and reads each page back with the external
 * pdftotext tool to check what was printed. init skips when pdftotext is not on the path.
 * Otherwise it builds table p with 150 rows, a paged dataset over it and a grid whose memo column
 * is hidden, and cleanup frees them in reverse order. Output goes under m_folder, a temporary
 * folder. The second test routes prompts into a local script to catch the message for a printer
 * that cannot start.
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridprinter.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/prompt.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestGridPrinter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Dataset> m_list;
    std::unique_ptr<ListGrid> m_grid;
    QTemporaryDir m_folder;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        execSql(*m_conn, sql, params);
    }

    // Runs pdftotext on one page, with -f and -l both set to it, writing to stdout through "-"; a
    // page past the end yields no text, which the first test relies on.
    QString pageText(const QString &pdf, int page)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), pdf, QStringLiteral("-")});
        process.waitForFinished();
        // The CJK face shares some glyphs with the Kangxi radicals, which the text layer then
        // names; compatibility normalisation maps them back.
        return QString::fromUtf8(process.readAllStandardOutput())
            .normalized(QString::NormalizationForm_KC);
    }

private slots:
    void init()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        m_db = std::make_unique<TestDatabase>();
        m_conn = m_db->openServer();
        execScript(
            *m_conn,
            QStringLiteral("create table p (iid {ID}, code {T}, name {T}, memo {T}, qty {F})"));
        Transaction transaction(*m_conn);
        // Codes run K001 to K150; every memo is the literal 'secret', so a printed hidden column
        // would show; every qty is 2.0, so the total is 150 × 2.0 = 300.00.
        for (int i = 1; i <= 150; ++i)
            exec(QStringLiteral(
                     "insert into p (code, name, memo, qty) values (:c, :n, 'secret', :q)"),
                 {{QStringLiteral("c"), QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'))},
                  {QStringLiteral("n"), QStringLiteral("供应商%1").arg(i)},
                  {QStringLiteral("q"), 2.0}});
        transaction.commit();
        m_list = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qlist"));
        m_list->setSql(QStringLiteral("select * from p order by iid"));
        m_list->setPaging(QString(), QStringLiteral("iid"));
        m_list->open();
        m_grid = std::make_unique<ListGrid>();
        // memo sits second and hidden, between printed columns.
        m_grid->setColumns({{.fieldName = "code",
                             .title = "供应商编号",
                             .width = 300,
                             .footer = GridColumn::Footer::Text,
                             .footerText = "合计："},
                            {.fieldName = "memo", .title = "隐藏列", .visible = false},
                            {.fieldName = "name", .title = "名称", .width = 600},
                            {.fieldName = "qty",
                             .title = "期初欠款",
                             .width = 300,
                             .displayFormat = "0.00",
                             .footer = GridColumn::Footer::Sum}});
        m_grid->setDataset(m_list.get());
    }

    void cleanup()
    {
        m_grid.reset();
        m_list.reset();
        m_conn.reset();
        m_db.reset();
    }

    void everyPageRepeatsTitleAndColumnTitles_data()
    {
        QTest::addColumn<int>("lineType");
        QTest::addColumn<int>("orientation");
        QTest::newRow("portrait, no line")
            << int(GridPrinter::LineType::None) << int(QPageLayout::Portrait);
        QTest::newRow("landscape, double line")
            << int(GridPrinter::LineType::Double) << int(QPageLayout::Landscape);
    }

    void everyPageRepeatsTitleAndColumnTitles()
    {
        QFETCH(int, lineType);
        QFETCH(int, orientation);
        const QString pdf = m_folder.filePath(QStringLiteral("grid.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Orientation(orientation));
        GridPrinter gridPrinter(m_grid.get(), this);
        gridPrinter.setTitle(QStringLiteral("供应商应付款统计报表"));
        gridPrinter.setLineType(GridPrinter::LineType(lineType));
        // print returns the number of pages produced.
        const int pages = gridPrinter.print(&printer);
        QVERIFY2(pages > 1, "150 rows take more than one page");

        // Codes matched on every page are collected in page order; the checks below want 150 of
        // them, starting at K001 and ending at K150.
        QStringList shownCodes;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pageText(pdf, page);
            // Every page must repeat the report title and the three shown column titles, and show
            // neither the hidden title nor its values.
            QVERIFY2(text.contains(QStringLiteral("供应商应付款统计报表")), qPrintable(text));
            for (const char *title : {"供应商编号", "名称", "期初欠款"})
                QVERIFY2(text.contains(QString::fromUtf8(title)), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("隐藏列")));
            QVERIFY(!text.contains(QStringLiteral("secret")));
            static const QRegularExpression code(QStringLiteral("K\\d{3}"));
            for (const QRegularExpressionMatch &m : code.globalMatch(text))
                shownCodes << m.captured();
        }
        QCOMPARE(shownCodes.size(), 150);
        QCOMPARE(shownCodes.first(), QStringLiteral("K001"));
        QCOMPARE(shownCodes.last(), QStringLiteral("K150"));
        QVERIFY(pageText(pdf, pages).contains(QStringLiteral("300.00")));
        QVERIFY(pageText(pdf, pages + 1).isEmpty());
    }

    // A printer that cannot start is reported, not passed over in silence.
    void printerThatCannotStartIsReported()
    {
        Prompt::Script script;
        Prompt::setScript(&script);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder "missing" is never created, and the expected outcome is that printing cannot
        // start.
        const QString pdf = m_folder.filePath(QStringLiteral("missing/grid.pdf"));
        printer.setOutputFileName(pdf);
        GridPrinter gridPrinter(m_grid.get(), this);
        // Zero pages are printed.
        QCOMPARE(gridPrinter.print(&printer), 0);
        // Detached before comparing, since a failing QCOMPARE returns at once and would leave
        // Prompt pointing at this local script.
        Prompt::setScript(nullptr);
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("操作失败：无法开始打印（%1）").arg(pdf)});
    }
};

QTEST_MAIN(TestGridPrinter)
#include "tst_gridprinter.moc"
