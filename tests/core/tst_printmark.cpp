/*
 * Tests MarkPrinted, which turns the ddzt state of matching document lines from 未打印 to 已打印, and
 * the report preview hook that calls it. init fills four line tables of the local database with
 * known documents. lines() reads every row back as text, and expectedLines() builds the same list
 * with one document marked, so each check compares the state of all tables at once. Every
 * MarkPrinted call here is given the shared dataset m_qupdy.
 */
#include "core/printmark.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/prompt.h"
#include "tests/platform/tst_report_support.h"
#include "tests/support/testdatabase.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

class TestPrintMark : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    // The local database connection; every line table and query uses it.
    std::unique_ptr<Connection> m_local;
    // Shared dataset handed to each MarkPrinted call; it is made after the starting state has been
    // checked.
    std::unique_ptr<Dataset> m_qupdy;

    void exec(const QString &sql) { execSql(*m_local, sql); }

    // Every work line as "table number state", in entry order.
    QStringList lines()
    {
        QStringList all;
        // Each table with the column holding its document number; reading them in this order, by
        // iid, matches the order of expectedLines.
        const QList<QPair<QString, QString>> tables{
            {QStringLiteral("dd_rkmxbls"), QStringLiteral("ddbh")},
            {QStringLiteral("dd_ckmxbls"), QStringLiteral("xsdh")},
            {QStringLiteral("dd_ckmxblsll"), QStringLiteral("xsdh")},
            {QStringLiteral("dd_bjmxbls"), QStringLiteral("ddbh")}};
        for (const auto &[table, number] : tables) {
            Dataset q(m_local.get(), QStringLiteral("q"));
            q.setSql(
                QStringLiteral("select %1 as n, ddzt from %2 order by iid").arg(number, table));
            q.open();
            for (q.first(); !q.eof(); q.next())
                all << QStringList{table, q.field(QStringLiteral("n")).asString(),
                                   q.field(QStringLiteral("ddzt")).asString()}
                           .join(QLatin1Char(' '));
        }
        return all;
    }

    // The lines as they are before any print, with the given document's lines of the given
    // table marked.
    static QStringList expectedLines(const QString &table, const QString &docNo)
    {
        // One entry for each row inserted by init, in the same order.
        QStringList all{
            QStringLiteral("dd_rkmxbls RK1 未打印"), QStringLiteral("dd_rkmxbls RK1 未打印"),
            QStringLiteral("dd_rkmxbls RK2 未打印"), QStringLiteral("dd_ckmxbls CK1 未打印"),
            QStringLiteral("dd_ckmxbls CK2 未打印"), QStringLiteral("dd_ckmxblsll LL1 未打印"),
            QStringLiteral("dd_bjmxbls BJ1 未打印"), QStringLiteral("dd_bjmxbls BJ2 未打印")};
        for (QString &line : all)
            if (!table.isEmpty() &&
                line.startsWith(table + QLatin1Char(' ') + docNo + QLatin1Char(' ')))
                line.replace(QStringLiteral("未打印"), QStringLiteral("已打印"));
        return all;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_local = m_db->openLocal();
        // New lines are unprinted by the tables' default.
        exec(QStringLiteral("insert into dd_rkmxbls(ddbh) values('RK1')"));
        exec(QStringLiteral("insert into dd_rkmxbls(ddbh) values('RK1')"));
        exec(QStringLiteral("insert into dd_rkmxbls(ddbh) values('RK2')"));
        exec(QStringLiteral("insert into dd_ckmxbls(xsdh) values('CK1')"));
        exec(QStringLiteral("insert into dd_ckmxbls(xsdh) values('CK2')"));
        exec(QStringLiteral("insert into dd_ckmxblsll(xsdh) values('LL1')"));
        exec(QStringLiteral("insert into dd_bjmxbls(ddbh) values('BJ1')"));
        exec(QStringLiteral("insert into dd_bjmxbls(ddbh) values('BJ2')"));
        // Checks the starting state, so a later failure cannot come from the setup.
        QCOMPARE(lines(), expectedLines(QString(), QString()));
        m_qupdy = std::make_unique<Dataset>(m_local.get(), QStringLiteral("qupdy"));
    }

    void cleanup()
    {
        Prompt::setScript(nullptr);
        // The hook captures this and the script may point at a local, so both are cleared before
        // the objects they reach go away.
        ReportPreview::setPrintedStatusHook({});
        m_qupdy.reset();
        m_local.reset();
        m_db.reset();
    }

    void marksTheDocumentOfItsKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("docNo");
        QTest::addColumn<QString>("markedTable");
        // Kind 6 marks dd_rkmxbls, kind 5 dd_ckmxbls and kind 1 dd_bjmxbls. Kind 5 with LL1 leaves
        // dd_ckmxblsll untouched, and kinds 55 and 2 mark nothing even for the existing RK1.
        QTest::newRow("stock-in") << 6 << "RK1"
                                  << "dd_rkmxbls";
        QTest::newRow("sales") << 5 << "CK1"
                               << "dd_ckmxbls";
        QTest::newRow("start kind") << 1 << "BJ1"
                                    << "dd_bjmxbls";
        QTest::newRow("requisition marks no line of its own") << 5 << "LL1"
                                                              << "";
        QTest::newRow("statement") << 55 << "RK1"
                                   << "";
        QTest::newRow("other kind") << 2 << "RK1"
                                    << "";
    }

    void marksTheDocumentOfItsKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, docNo);
        QFETCH(QString, markedTable);
        // Whatever the shared dataset held before is replaced.
        m_qupdy->setSql(QStringLiteral("select * from dd_rkmxbls where iid= :iid"));
        m_qupdy->setParameter(QStringLiteral("iid"), 1);
        MarkPrinted(*m_qupdy, kind, docNo);
        QCOMPARE(lines(), expectedLines(markedTable, docNo));
    }

    // A line is marked once: a later print leaves a line that was set back untouched.
    void onlyUnprintedLinesChange()
    {
        MarkPrinted(*m_qupdy, 6, QStringLiteral("RK1"));
        // Puts the first line into another state by hand after it was printed.
        exec(QStringLiteral("update dd_rkmxbls set ddzt='其他' where iid=1"));
        MarkPrinted(*m_qupdy, 6, QStringLiteral("RK1"));
        QStringList expected = expectedLines(QStringLiteral("dd_rkmxbls"), QStringLiteral("RK1"));
        // Index 0 is dd_rkmxbls iid 1, the first line read.
        expected[0] = QStringLiteral("dd_rkmxbls RK1 其他");
        QCOMPARE(lines(), expected);
    }

    void previewPrints_data()
    {
        QTest::addColumn<bool>("printFromPreview");
        QTest::addColumn<bool>("acceptDialog");
        QTest::addColumn<QString>("markedTable");
        QTest::newRow("printed") << true << true << "dd_rkmxbls";
        QTest::newRow("dialog cancelled") << true << false << "";
        QTest::newRow("preview closed") << false << false << "";
    }

    // A stock-in document becomes printed only when it is printed from the preview.
    void previewPrints()
    {
        QFETCH(bool, printFromPreview);
        QFETCH(bool, acceptDialog);
        QFETCH(QString, markedTable);
        ReportStaging::fill(*m_local, QStringLiteral("RK1"), 3, 10);
        ReportStaging::Datasets sets(m_local.get());
        // The preview calls this hook when it prints; here it marks RK1 as kind 6, a stock-in
        // document.
        ReportPreview::setPrintedStatusHook(
            [this] { MarkPrinted(*m_qupdy, 6, QStringLiteral("RK1")); });
        QTemporaryDir dir;
        Prompt::Script script;
        // Answers both dialogs. The preview may print and then closes by rejecting; the print
        // dialog is sent to a PDF in the temporary folder and is accepted or rejected as the row
        // says.
        script.runModal = [&](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog)) {
                if (printFromPreview)
                    preview->print();
                return int(QDialog::Rejected);
            }
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
            return acceptDialog ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        Prompt::setScript(&script);
        Report report;
        report.setDataset(QStringLiteral("qkhdb_s"), &sets.qkh);
        report.setDataset(QStringLiteral("qdddb_s"), &sets.qdd);
        // The report definition is loaded from the source folder named by the environment
        // variable.
        QVERIFY(report.loadFromFile(qEnvironmentVariable("QUORIN_SOURCE_DIR") +
                                    QStringLiteral("/report/sdgrk2.rmf")));
        report.showPreview();
        // Lines are marked only when printing from the preview got an accepted dialog. A cancelled
        // dialog or a closed preview leaves them unmarked, and then no PDF page is expected.
        QCOMPARE(lines(), expectedLines(markedTable, QStringLiteral("RK1")));
        QCOMPARE(ReportStaging::pdfPageCount(dir.filePath(QStringLiteral("p.pdf"))),
                 markedTable.isEmpty() ? 0 : 1);

        // Printing the same document without the preview marks nothing.
        exec(QStringLiteral("update dd_rkmxbls set ddzt='未打印'"));
        // The lambda captured acceptDialog by reference, so this makes the next print dialog
        // accept.
        acceptDialog = true;
        // A direct print still passes through the print dialog but not through the preview hook,
        // so every line stays unprinted.
        QVERIFY(report.print());
        QCOMPARE(lines(), expectedLines(QString(), QString()));
    }
};

QTEST_MAIN(TestPrintMark)
#include "tst_printmark.moc"
