/*
 * Tests the list-to-spreadsheet export and the grid print call against a newly made test database.
 * Every user-facing step is replaced by a recording: save requests, prompt messages and opened
 * URLs. init builds the table, dataset and grid and installs those recorders; cleanup removes them
 * and frees the objects, each before the one it depends on. The byte-level test splits the written
 * file into records with records() and renders cell records as text with describe(). Other tests
 * read the file through external spreadsheet readers when one can run.
 */
#include "core/listexport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/listgrid.h"
#include "platform/text/gbk.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompt.h"
#include "tests/support/spreadsheetreaders.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QDesktopServices>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// One record of the written file: its 16-bit type and the payload that follows its 4-byte header.
struct Record
{
    quint16 type;
    QByteArray data;
};

// Splits the bytes into consecutive records, each a little-endian 16-bit type, a little-endian
// 16-bit payload length, then the payload. For example the bytes 0A 00 00 00 give one record of
// type 0x000A with an empty payload and move pos to 4. The loop stops once fewer than four bytes
// remain, and a payload that claims more bytes than are left is cut short by mid.
QList<Record> records(const QByteArray &bytes)
{
    QList<Record> list;
    for (qsizetype pos = 0; pos + 4 <= bytes.size();) {
        const auto length = qFromLittleEndian<quint16>(bytes.constData() + pos + 2);
        list.append(
            {qFromLittleEndian<quint16>(bytes.constData() + pos), bytes.mid(pos + 4, length)});
        pos += 4 + length;
    }
    return list;
}

// A cell record as "type row,column value": labels as their text, numbers as written.
QString describe(const Record &r)
{
    // Row and column are the first two 16-bit fields of every cell payload; bytes 4 to 6 are not
    // read, and the value part starts at offset 7.
    const int row = qFromLittleEndian<quint16>(r.data.constData());
    const int column = qFromLittleEndian<quint16>(r.data.constData() + 2);
    QString value;
    // Type 0x0002 carries a 16-bit integer, so 12 fits while 70000 cannot and appears in the
    // export test as a NUMBER instead.
    if (r.type == 0x0002) {
        value = QString::number(qFromLittleEndian<quint16>(r.data.constData() + 7));
    } else if (r.type == 0x0003) {
        double d;
        // memcpy avoids an unaligned read of the double, and qFromLittleEndian swaps it on
        // big-endian hosts; with 'g' and 15 digits, 2.5 prints as "2.5" and 70000 as "70000".
        std::memcpy(&d, r.data.constData() + 7, 8);
        value = QString::number(qFromLittleEndian(d), 'g', 15);
    } else {
        // Any other type is read as a label: byte 7 is the text length in bytes, so at most 255,
        // and the text from offset 8 is decoded as GBK.
        QStringDecoder gbk("GBK");
        value = gbk.decode(r.data.mid(8, quint8(r.data.at(7))));
    }
    const char *kind = r.type == 0x0002 ? "INTEGER" : r.type == 0x0003 ? "NUMBER" : "LABEL";
    return QStringLiteral("%1 %2,%3 %4").arg(QLatin1String(kind)).arg(row).arg(column).arg(value);
}

} // namespace

class TestListExport : public QObject
{
    Q_OBJECT

private:
    // Each test gets a new database, connection, list and grid from init, held by pointer so
    // cleanup can free them in order.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Dataset> m_list;
    std::unique_ptr<ListGrid> m_grid;
    // Made once with the test object and shared by all tests, which is why cleanup deletes the
    // exported file after each one.
    QTemporaryDir m_folder;
    // Collects the messages Prompt would have shown; it is installed by address, so it must stay
    // alive until cleanup clears it.
    Prompt::Script m_script;
    // Every save request the export made, in order; an empty list shows the dialog was never
    // reached.
    QList<FileDialogs::SaveRequest> m_requests;
    // The file name the scripted save dialog returns; an empty string acts as a cancelled dialog.
    QString m_answer;
    // URLs the export asked the desktop to open, captured by openUrl instead of starting another
    // program.
    QList<QUrl> m_opened;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        execSql(*m_conn, sql, params);
    }

    void openList()
    {
        m_list->setSql(QStringLiteral("select * from x order by iid"));
        m_list->open();
    }

    // The export target has a non-ASCII name inside the temporary folder, so every export runs
    // with such a path.
    QString target() const { return m_folder.filePath(QStringLiteral("清单.xls")); }

public slots:
    // Must be a slot, because QDesktopServices::setUrlHandler calls the handler by its method
    // name, here "openUrl".
    void openUrl(const QUrl &url) { m_opened << url; }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_conn = m_db->openServer();
        // One column for each kind of value the export tells apart; there is no "sel" column, so
        // the tick column gets only a header.
        execScript(*m_conn, QStringLiteral("create table x (iid {ID}, code {T}, memo "
                                           "{T}, qty {F}, n {I}, big {I}, d {DT}, "
                                           "dt {DT}, flag {B})"));
        m_list = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qlist"));
        m_grid = std::make_unique<ListGrid>();
        // The hidden memo column keeps its place: no cells are written in column 1, and later
        // columns keep indexes 2 to 8. qty's display format does not reach the file, which holds
        // 2.5 and not "2.50".
        m_grid->setColumns({{.fieldName = "code", .title = "编号"},
                            {.fieldName = "memo", .title = "备注", .visible = false},
                            {.fieldName = "qty", .title = "数量", .displayFormat = "0.00"},
                            {.fieldName = "n", .title = "件数"},
                            {.fieldName = "big", .title = "大数"},
                            {.fieldName = "d", .title = "日期"},
                            {.fieldName = "dt", .title = "时间"},
                            {.fieldName = "flag", .title = "标志"},
                            {.fieldName = "sel", .title = "选择", .tickKey = "code"}});
        m_grid->setDataset(m_list.get());
        // Cleared so that messages from an earlier test are not counted.
        m_script = {};
        Prompt::setScript(&m_script);
        m_requests.clear();
        m_answer = target();
        // Each save dialog reads m_answer when it is called, so a test may change m_answer after
        // init and before exporting.
        FileDialogs::setScript([this](const FileDialogs::SaveRequest &request) {
            m_requests << request;
            return FileDialogs::SaveAnswer{m_answer};
        });
        m_opened.clear();
        // Opening any file URL now lands in openUrl rather than with the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }

    void cleanup()
    {
        // The handler and both scripts point at this object or its members, so they are removed
        // first. Then the grid is freed before the dataset it shows, the dataset before its
        // connection, and the connection before the database.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        FileDialogs::setScript({});
        Prompt::setScript(nullptr);
        m_grid.reset();
        m_list.reset();
        m_conn.reset();
        m_db.reset();
        // Without this the file would stay in the shared folder, and a later test's check that no
        // file exists would fail.
        QFile::remove(target());
    }

    void closedOrEmptyListDoesNothing()
    {
        // The first call gets a list that was never opened, the second an opened but empty one;
        // neither may ask for a file, show a message or write anything.
        ExportGridEhToXls(m_list.get(), m_grid.get());
        openList();
        ExportGridEhToXls(m_list.get(), m_grid.get());
        // The grid is passed as its own owner, so the findChild check below shows whether a
        // printer was created for the empty list.
        PrintGridEh(m_grid.get(), m_grid.get(), QStringLiteral("报表"), GridPrinter::LineType::None,
                    QStringLiteral("s"));
        QVERIFY(m_requests.isEmpty());
        QVERIFY(m_script.shown.isEmpty());
        QVERIFY(!QFile::exists(target()));
        QVERIFY(!m_grid->findChild<GridPrinter *>());
    }

    void exportWritesEveryRecordByItsType()
    {
        // {TRUE} becomes the literal the server takes for true: true on PostgreSQL, 1 otherwise. d
        // is stored at midnight and still appears in the file as the bare date.
        exec(QStringLiteral("insert into x (code, memo, qty, n, big, d, dt, flag) values "
                            "('纸张A', 'm', 2.5, 12, 70000, :d, :dt, {TRUE})")
                 .replace(QStringLiteral("{TRUE}"), m_db->isPostgres() ? "true" : "1"),
             {{QStringLiteral("d"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
              {QStringLiteral("dt"), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7))}});
        // Only code is set here, so the null fields write no cells and "LABEL 2,0 B" is this row's
        // only cell.
        exec(QStringLiteral("insert into x (code) values ('B')"));
        QFile old(target()); // an existing file is replaced without a question
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        openList();
        // Starting on record 1 makes the recNo check after the export meaningful.
        m_list->setRecNo(1);

        ExportGridEhToXls(m_list.get(), m_grid.get());

        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().filter, QStringLiteral("Excel files (*.xls) | *.xls"));
        QCOMPARE(m_requests.first().defaultSuffix, QStringLiteral("xls"));
        QCOMPARE(m_script.texts(), QStringList{QStringLiteral("数据导出完毕！")});
        // The folder holding the file is opened, not the file itself.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_folder.path())});
        QCOMPARE(m_list->recNo(), 0);

        QFile file(target());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<Record> list = records(file.readAll());
        QCOMPARE(list.at(1).data.toHex(), QByteArray("1500")); // still 21 built-in formats
        // Record 23 holds the length byte 0x13, that is 19, followed by the 19-character date-time
        // pattern.
        QCOMPARE(list.at(23).type, quint16(0x001E));
        QCOMPARE(list.at(23).data, QByteArray("\x13yyyy-mm-dd hh:mm:ss"));
        // The code page of the texts (GBK), the default font and the default cell format.
        QCOMPARE(list.at(24).type, quint16(0x0042));
        QCOMPARE(list.at(24).data.toHex(), QByteArray("a803"));
        QCOMPARE(list.at(25).type, quint16(0x0031));
        QCOMPARE(list.at(26).type, quint16(0x0043));
        QStringList cells;
        // Cell records run from index 27 up to, but not including, the last record, which must be
        // the closing type 0x000A.
        for (qsizetype i = 27; i + 1 < list.size(); ++i)
            cells << describe(list.at(i));
        QCOMPARE(list.last().type, quint16(0x000A));
        // A boolean is the number 1 or 0 on either database.
        QCOMPARE(cells, (QStringList{"LABEL 0,0 编号", "LABEL 0,2 数量", "LABEL 0,3 件数",
                                     "LABEL 0,4 大数", "LABEL 0,5 日期", "LABEL 0,6 时间",
                                     "LABEL 0,7 标志", "LABEL 0,8 选择", "LABEL 1,0 纸张A",
                                     "NUMBER 1,2 2.5", "INTEGER 1,3 12", "NUMBER 1,4 70000",
                                     "LABEL 1,5 2024-02-29", "LABEL 1,6 2024-03-01 13:05:07",
                                     "INTEGER 1,7 1", "LABEL 2,0 B"}));
    }

    // The file as spreadsheet programs read it: python3-xlrd reads every value, Chinese
    // included; Gnumeric keeps the text cells.
    void exportOpensInOtherPrograms()
    {
        exec(QStringLiteral("insert into x (code, qty, n, d) values ('纸张A', 2.5, 12, :d)"),
             {{QStringLiteral("d"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))}});
        exec(QStringLiteral("insert into x (code) values ('B')"));
        openList();
        ExportGridEhToXls(m_list.get(), m_grid.get());
        QCOMPARE(m_script.texts(), QStringList{QStringLiteral("数据导出完毕！")});

        QList<QVariantList> rows;
        QString error;
        // Each reader returns false when it could not produce output, and its checks are then
        // passed over.
        const bool xlrd = SpreadsheetReaders::xlrdRows(target(), &rows, &error);
        if (xlrd) {
            QCOMPARE(rows.size(), 3);
            // xlrd gives an empty string for hidden column 1 and for empty cells, and reads the
            // integer 12 as 12.0.
            QCOMPARE(rows.at(0).mid(0, 3), (QVariantList{"编号", "", "数量"}));
            QCOMPARE(rows.at(1).mid(0, 6),
                     (QVariantList{"纸张A", "", 2.5, 12.0, "", "2024-02-29"}));
            QCOMPARE(rows.at(2).first(), QVariant("B"));
        }
        QStringList lines;
        const bool gnumeric = SpreadsheetReaders::ssconvertLines(target(), &lines, &error);
        if (gnumeric) {
            QCOMPARE(lines.size(), 3);
            QVERIFY2(lines.at(1).contains(QStringLiteral(",2.5,12,,")), qPrintable(lines.at(1)));
            QVERIFY2(lines.at(2).startsWith(QLatin1Char('B')), qPrintable(lines.at(2)));
        }
        // The test is skipped only when neither reader ran, with the shared error text as the
        // reason.
        if (!xlrd && !gnumeric)
            QSKIP(qPrintable(error));
    }

    // Characters that the file's code page cannot hold become "?", and the message names their
    // cells; the file still opens.
    void lostCharactersAreNamedByCell()
    {
        // "纸张€" and "a😀b" each hold one character GBK cannot store; the emoji is a surrogate pair
        // yet becomes a single "?".
        for (const char *code : {"纸张€", "B", "a😀b"})
            exec(QStringLiteral("insert into x (code) values (:c)"),
                 {{QStringLiteral("c"), QString::fromUtf8(code)}});
        openList();
        ExportGridEhToXls(m_list.get(), m_grid.get());
        // Cells are named the spreadsheet way with the header as row 1, so the first and third
        // records are A2 and A4, joined with "、".
        QCOMPARE(m_script.texts(),
                 QStringList{QStringLiteral("数据导出完毕！\n以下单元格中有GBK编码无法保存的字符，"
                                            "已写成“?”：A2、A4")});
        QList<QVariantList> rows;
        QString error;
        if (!SpreadsheetReaders::xlrdRows(target(), &rows, &error))
            QSKIP(qPrintable(error));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1).first(), QVariant(QStringLiteral("纸张?")));
        QCOMPARE(rows.at(3).first(), QVariant(QStringLiteral("a?b")));
    }

    // What is typed into the list and not yet posted is written, and stays posted.
    void pendingEditIsPostedFirst()
    {
        exec(QStringLiteral("insert into x (code) values ('A')"));
        // A key column lets the dataset post its edit back to table x.
        m_list->setUpdateTable(QStringLiteral("x"), {QStringLiteral("iid")});
        openList();
        // The edit is left unposted, so the export must post it before writing.
        m_list->edit();
        m_list->setValue(QStringLiteral("code"), QStringLiteral("改"));
        ExportGridEhToXls(m_list.get(), m_grid.get());
        QCOMPARE(m_script.texts(), QStringList{QStringLiteral("数据导出完毕！")});
        // Browse state together with the stored value shows the edit was posted, not cancelled.
        QVERIFY(m_list->state() == Dataset::State::Browse);
        QCOMPARE(selectValue(*m_conn, QStringLiteral("select code from x")).toString(),
                 QStringLiteral("改"));
        QFile file(target());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the GBK bytes of the edited text, so the new value, not 'A', was
        // exported.
        QVERIFY(file.readAll().contains(Gbk::encode(QStringLiteral("改"))));
    }

    void cancelledDialogWritesNothing()
    {
        exec(QStringLiteral("insert into x (code) values ('A')"));
        openList();
        // An empty answer makes the scripted save dialog act as cancelled.
        m_answer.clear();
        ExportGridEhToXls(m_list.get(), m_grid.get());
        QCOMPARE(m_requests.size(), 1);
        // No message at all is shown, neither success nor failure.
        QVERIFY(m_script.shown.isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void failedWriteIsReportedNotCelebrated()
    {
        exec(QStringLiteral("insert into x (code) values ('A')"));
        openList();
        // The subfolder does not exist, so the file cannot be created.
        m_answer = m_folder.filePath(QStringLiteral("missing/清单.xls"));
        ExportGridEhToXls(m_list.get(), m_grid.get());
        QCOMPARE(m_script.shown.size(), 1);
        QVERIFY(m_script.lastText().startsWith(QStringLiteral("操作失败：")));
        // The message must carry a reason after the prefix, not the prefix alone.
        QVERIFY(m_script.lastText().size() > QStringLiteral("操作失败：").size());
        QVERIFY(m_opened.isEmpty());
    }

    void listLongerThanASheetIsRefused()
    {
        // Generates the codes 1 to 65536, that is 65536 records.
        exec(QStringLiteral(
            "with recursive r(n) as (select 1 union all select n + 1 from r "
            "where n < 65536) insert into x (code) select cast(n as varchar(10)) from r"));
        openList();
        ExportGridEhToXls(m_list.get(), m_grid.get());
        // The list is refused before any save dialog opens.
        QVERIFY(m_requests.isEmpty());
        QCOMPARE(m_script.texts(),
                 QStringList{QStringLiteral("操作失败：") + GridExport::tooManyRowsForXls(65536)});
        QVERIFY(!QFile::exists(target()));
    }

    void printShowsThePreviewInTheAskedOrientation_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<int>("expected");
        // "s" asks for portrait; any other value, here "h", gives landscape.
        QTest::newRow("s") << "s" << int(QPageLayout::Portrait);
        QTest::newRow("other") << "h" << int(QPageLayout::Landscape);
    }

    void printShowsThePreviewInTheAskedOrientation()
    {
        QFETCH(QString, orientation);
        QFETCH(int, expected);
        exec(QStringLiteral("insert into x (code) values ('A')"));
        openList();
        QWidget owner;
        int shownOrientation = -1;
        // The preview is never really shown: the script reads its printer's orientation and
        // returns 0 to end the modal run at once.
        m_script.runModal = [&](QDialog *dialog) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog);
            if (preview)
                shownOrientation = int(preview->printer()->pageLayout().orientation());
            return 0;
        };
        PrintGridEh(m_grid.get(), &owner, QStringLiteral("客户应收款统计报表"),
                    GridPrinter::LineType::None, orientation);
        QCOMPARE(shownOrientation, expected);
        // The printer is made as a child of the given owner, and only one is made.
        QCOMPARE(owner.findChildren<GridPrinter *>().size(), 1);
    }
};

QTEST_MAIN(TestListExport)
#include "tst_listexport.moc"
