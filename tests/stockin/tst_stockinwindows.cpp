/*
 * Exercises the stock-in editor TFormxzrk, the list TFormrkgl and the line query TFormrkmxcx
 * against a ProgramFixture rebuilt for every test. init seeds supplier G1 with an opening debt of
 * 100, material A priced 2.5 with stock 10, and warehouse 总仓, and installs a Guard handler that
 * turns exceptions into prompt messages. The tests type into boxes found by object name, then
 * press buttons by calling their slots or by sending key presses. They judge the outcome from the
 * messages the fixture's script recorded and from values queried on the server. Tests that cut the
 * connection or kill a session run only on Postgres: ServerRelay sits between the program and the
 * server, and AtStatement runs code when a connection reaches a given statement.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/dockind.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include "stockin/rkgl.h"
#include "stockin/rkmxcx.h"
#include "stockin/stockinkind.h"
#include "stockin/xzrk.h"
#include "tests/support/goodsline.h"
#include "tests/support/namedwidget.h"
#include "tests/support/newstockin.h"
#include "tests/support/programfixture.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/serverrelay.h"
#include "tests/support/testheader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Each test function gets a fresh fixture through init and cleanup, so documents saved in one test
// never reach another.
class TestStockInWindows : public QObject
{
    Q_OBJECT

private:
    // Owned for one test function: created in init, released in cleanup after the Guard handler
    // has been removed.
    std::unique_ptr<ProgramFixture> m_fixture;

    // Passes named parameters such as :n with the query, so document numbers are never spliced
    // into the SQL text.
    double value(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toDouble();
    }
    static void type(QWidget &window, const char *name, const QString &text)
    {
        // Silently does nothing when no box has that name, so a misspelt name only shows up in a
        // later comparison.
        if (auto *box = NamedWidget::find<QLineEdit>(&window, QLatin1String(name)))
            box->setText(text);
    }
    static QString text(QWidget &window, const char *name)
    {
        const auto *box = NamedWidget::find<QLineEdit>(&window, QLatin1String(name));
        // Returns an empty string for a missing box. Comparisons against real values therefore
        // fail rather than crash.
        return box ? box->text() : QString();
    }
    static QString panel(QWidget &window, int index)
    {
        const auto *panels = NamedWidget::find<StatusPanels>(&window, QStringLiteral("sb1"));
        // Reads one panel of the status bar named sb1. Panel 3 holds the total in enterEditAndSave
        // and the list; in the line query panel 1 holds the quantity and panel 3 the amount.
        return panels ? panels->panelText(index) : QString();
    }
    // The supplier and two lines of goods A and B typed into the editor.
    static void enterDocument(TFormxzrk &editor)
    {
        // Worked numbers: A gives 3 × 2.5 = 7.5 and B gives 2 × 0.125 = 0.25, so the document
        // totals 7.75. With G1's opening debt of 100, the cumulative debt reads 107.75.
        type(editor, "Edit21", QStringLiteral("G1"));
        // BitBtn10Click takes the supplier from Edit21. enterEditAndSave then expects Edit3 to
        // hold 名称G1 and Edit17 to hold 100.
        editor.BitBtn10Click();
        type(editor, "Edit6", QStringLiteral("A"));
        type(editor, "Edit7", QStringLiteral("物料A"));
        type(editor, "Edit12", QStringLiteral("3"));
        type(editor, "Edit13", QStringLiteral("2.5"));
        editor.BitBtn1Click();
        // B is not in the materials table or the stock table; after a save its stock row holds
        // only what this document brought in.
        type(editor, "Edit6", QStringLiteral("B"));
        type(editor, "Edit7", QStringLiteral("螺丝"));
        type(editor, "Edit12", QStringLiteral("2"));
        type(editor, "Edit13", QStringLiteral("0.125"));
        editor.BitBtn1Click();
    }

    static void press(TFormxzrk &editor, const char *button)
    {
        // A Space key press reaches the button the way an operator's key does, so a disabled
        // button ignores it, unlike a direct slot call.
        NAMED_WIDGET(pressed, QPushButton, &editor, QLatin1String(button));
        QTest::keyClick(pressed, Qt::Key_Space);
    }
    // A shown editor holding a new document of G1 with lines of A and B.
    static void startDocument(TFormxzrk &editor)
    {
        // Key presses go to widgets of a shown window, so the editor is shown and exposed before
        // any press.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // iniClick starts a new document with a freshly drawn number before the lines are typed.
        editor.iniClick();
        enterDocument(editor);
    }
    // Counts every stock-in header on the server. Tests compare it with 0 or 1 to prove a save
    // happened exactly once or not at all.
    int documents() { return int(value(QStringLiteral("select count(*) from dd_rkhzb"))); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        // The operator globals are set before any window opens, because the editors read them when
        // they start.
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        OperatorScope = QStringLiteral("所有");
        // 总仓 here is the warehouse newDocument expects as the default, and the one stored on the
        // saved lines.
        GlobalSettings->str_ckmc = QStringLiteral("总仓");
        GlobalSettings->strdyxz = QStringLiteral("2");
        GlobalSettings->strdyhs = QStringLiteral("10");
        GlobalSettings->strdyspbh = QStringLiteral("否");
        // Any exception handed to the Guard becomes a message starting 操作失败：, which then shows up
        // among the script's texts.
        Guard::setHandler([](const std::exception &e) {
            Prompt::message(QStringLiteral("操作失败：") + QString::fromUtf8(e.what()));
        });
        // G1 starts with an opening debt of 100 and A with a stock of 10, so a saved document of 3
        // A brings A to 13.
        for (const char *sql :
             {"insert into dd_gysmcb(gysbh,gysmc,lxr,qcqkje) values('G1','名称G1','王五',100)",
              "insert into dd_spmcb(spbh,spmc,jhdj,slz,wlorcp) values('A','物料A',2.5,13,'物料')",
              "insert into dd_kcb(spbh,kcsl) values('A',10)",
              "insert into dd_ckmcb(ckmc) values('总仓')"})
            m_fixture->serverExec(QString::fromUtf8(sql));
        // Only the sdgrk2w.rmf template is copied, and previewStagesAndShowsThePages expects it to
        // yield one page.
        QDir(m_fixture->database().home()).mkpath(QStringLiteral("report"));
        QFile::copy(qEnvironmentVariable("QUORIN_SOURCE_DIR") +
                        QStringLiteral("/report/sdgrk2w.rmf"),
                    m_fixture->database().home() + QStringLiteral("report/sdgrk2w.rmf"));
    }
    void cleanup()
    {
        // The handler is removed before the fixture goes, so it cannot capture state of a finished
        // test.
        Guard::setHandler(nullptr);
        m_fixture.reset();
    }

    void newDocument()
    {
        // A parentless editor that is never shown: slots are called directly, and no key press is
        // needed.
        TFormxzrk editor(nullptr);
        editor.iniClick();
        QCOMPARE(text(editor, "Edit2"), NewStockInNumber());
        QCOMPARE(text(editor, "Edit57"), QStringLiteral("0"));
        NAMED_WIDGET(warehouse, QComboBox, &editor, QStringLiteral("ComboBox1"));
        QCOMPARE(warehouse->currentText(), QStringLiteral("总仓"));
        NAMED_WIDGET(settlement, QComboBox, &editor, QStringLiteral("ComboBox5"));
        QCOMPARE(settlement->currentText(), QStringLiteral("现金"));
        type(editor, "Edit12", QStringLiteral("3"));
        type(editor, "Edit13", QStringLiteral("2.5"));
        // The amount follows the boxes as they change: 3 × 2.5 = 7.5, and an emptied quantity
        // yields 0, not an error.
        QCOMPARE(text(editor, "Edit14"), QStringLiteral("7.5"));
        type(editor, "Edit12", QString());
        QCOMPARE(text(editor, "Edit14"), QStringLiteral("0"));
    }

    void suppliersAndMaterialsComeFromThePickers()
    {
        m_fixture->serverExec(
            QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,lxr) values('G2','名称G2','赵六')"));
        TFormxzrk editor(nullptr);
        editor.iniClick();
        // Every dialog other than the supplier picker gets 7. The picker gets 6 after its dataset
        // has been moved to G2.
        m_fixture->script.runModal = [](QDialog *dialog) {
            auto *picker = qobject_cast<TFormdcgysqmv *>(dialog);
            if (!picker)
                return 7;
            picker->dataset()->locate(QStringLiteral("gysbh"), QStringLiteral("G2"));
            return 6;
        };
        // 名称 is the start of both suppliers' names, so the outcome rests on the row the picker was
        // left on, G2.
        type(editor, "Edit21", QStringLiteral("名称"));
        editor.BitBtn10Click();
        QCOMPARE(text(editor, "Edit21"), QStringLiteral("G2"));
        QCOMPARE(text(editor, "Edit3"), QStringLiteral("名称G2"));

        m_fixture->script.runModal = [](QDialog *dialog) {
            auto *picker = qobject_cast<TFormdcspqmv *>(dialog);
            if (!picker)
                return 7;
            // After cb1 is checked and the picker returns 6, the editor fills the code and name of
            // A, the only material seeded.
            picker->cb1->setChecked(true);
            return 6;
        };
        editor.BitBtn15Click();
        QCOMPARE(text(editor, "Edit6"), QStringLiteral("A"));
        QCOMPARE(text(editor, "Edit7"), QStringLiteral("物料A"));
    }

    // Typed numbers and dates the program does not store stop the line or the save, named.
    void boxesRefuseValuesOutOfRange_data()
    {
        // Each row names the box, the pasted text and the exact message expected. The boxes Edit57
        // and Edit1 are checked by saving; the other boxes are checked by adding a line.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The bound is on the absolute value, so both 1000000000000 and −1e12 are refused, while
        // 999999999999 would not be.
        const QString tooLarge = QStringLiteral("超出范围：绝对值须小于1000000000000！");
        const QString badYear = QStringLiteral("日期超出范围：年份须在1900至2999之间！");
        QTest::newRow("quantity 1e308") << "Edit12"
                                        << "1e308"
                                        << "数量" + tooLarge;
        QTest::newRow("quantity of 13 digits") << "Edit12"
                                               << "1000000000000"
                                               << "数量" + tooLarge;
        // nan and inf parse as doubles, yet get the not-a-number message, whereas 1e308 and 1e400
        // get the range message.
        QTest::newRow("quantity nan") << "Edit12"
                                      << "nan"
                                      << "数量必须是数字！";
        QTest::newRow("price inf") << "Edit13"
                                   << "inf"
                                   << "单价必须是数字！";
        QTest::newRow("price -1e12") << "Edit13"
                                     << "-1e12"
                                     << "单价" + tooLarge;
        QTest::newRow("amount 1e400") << "Edit14"
                                      << "1e400"
                                      << "金额" + tooLarge;
        QTest::newRow("paid 1e12") << "Edit57"
                                   << "1e12"
                                   << "本次付款金额" + tooLarge;
        QTest::newRow("paid -inf") << "Edit57"
                                   << "-inf"
                                   << "本次付款金额必须是数字！";
        // 0001, 1899 and 3000 fall outside 1900 to 2999. A five-digit year such as 12000 gets the
        // format message instead of the range one.
        for (const char *date : {"0001-01-01", "1899-12-31", "3000-01-01"})
            QTest::newRow(date) << "Edit1" << date << badYear;
        QTest::newRow("year 12000") << "Edit1"
                                    << "12000-01-01"
                                    << "日期格式不正确，请按“年-月-日”输入！";
    }
    void boxesRefuseValuesOutOfRange()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TFormxzrk editor(nullptr);
        editor.iniClick();
        enterDocument(editor);
        // Line boxes are tested with BitBtn1 and the header boxes Edit57 and Edit1 with BitBtn6.
        // The line boxes are first filled with 1, so only the pasted box is wrong.
        const bool entryRow = box != QLatin1String("Edit57") && box != QLatin1String("Edit1");
        if (entryRow)
            for (const char *name : {"Edit6", "Edit7", "Edit12", "Edit13"})
                type(editor, name, QStringLiteral("1"));
        // Pasted: the key filter of the number boxes lets no letters be typed.
        type(editor, box.toLatin1().constData(), typed);
        NAMED_WIDGET(command, QPushButton, &editor,
                     QLatin1String(entryRow ? "BitBtn1" : "BitBtn6"));
        command->click();
        QCOMPARE(m_fixture->script.lastText(), message);
        // The work table still holds exactly the two lines of enterDocument, so a refused line was
        // not added; the header count of 0 shows the save did not happen.
        QCOMPARE(WorkTable(StockInKind()).lines().size(), 2);
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select count(*) from dd_rkhzb")).toInt(),
                 0);
    }

    void enterEditAndSave()
    {
        TFormxzrk editor(nullptr);
        editor.iniClick();
        // The number is read before typing, because after a save the editor moves on to the next
        // one.
        const QString number = text(editor, "Edit2");
        enterDocument(editor);
        QCOMPARE(text(editor, "Edit3"), QStringLiteral("名称G1"));
        QCOMPARE(text(editor, "Edit17"), QStringLiteral("100"));
        QCOMPARE(editor.grid()->recordCount(), 2);
        QCOMPARE(text(editor, "Edit22"), QStringLiteral("7.75"));
        QCOMPARE(text(editor, "Edit23"), QStringLiteral("107.75"));

        // A price typed in the grid stores the rounded product.
        NAMED_WIDGET(grid, ListGrid, &editor, QStringLiteral("DBGrid1"));
        // Row 1 is B. After the value 1 goes into column 4 and the column exit is signalled, its
        // je is 0.12, and B's stock after the save is 1.
        QVERIFY(grid->model()->setData(grid->model()->index(1, 4), QStringLiteral("1")));
        // The recalculation follows the grid's columnExited signal, emitted here as leaving the
        // cell would.
        emit grid->columnExited(4);
        QCOMPARE(editor.grid()->field(QStringLiteral("je")).asFloat(), 0.12);
        // The new total is 7.5 + 0.12 = 7.62, and the cumulative debt is 100 + 7.62 = 107.62.
        QCOMPARE(panel(editor, 3), QStringLiteral("7.62"));
        QCOMPARE(text(editor, "Edit23"), QStringLiteral("107.62"));

        type(editor, "Edit57", QStringLiteral("10"));
        editor.BitBtn6Click();
        // With a non-zero payment the save asks nothing and shows nothing.
        QCOMPARE(m_fixture->script.shown.size(), 0);
        // The saved header keeps the edited total 7.62. Its cumulative debt is 107.62 − 10 paid =
        // 97.62, matching the supplier's running balance below.
        QCOMPARE(value(QStringLiteral("select je from dd_rkhzb where ddbh= :n"), {{"n", number}}),
                 7.62);
        QCOMPARE(
            value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            97.62);
        // Stocks after the save: A 10 + 3 = 13, and B, which had no stock row, 1.
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='B'")), 1.0);
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb where qkdh= :n"), {{"n", number}}),
                 10.0);
        QCOMPARE(
            value(QStringLiteral("select (zjhje-zfkje+qcqkje) from dd_gysmcb where gysbh='G1'")),
            97.62);
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select ckmc from dd_rkmxb where spbh='B'"))
                     .toString(),
                 QStringLiteral("总仓"));
        // A fresh document follows.
        QVERIFY(text(editor, "Edit2") != number);
        QCOMPARE(editor.grid()->recordCount(), 0);
    }

    void saveRefusals()
    {
        TFormxzrk editor(nullptr);
        editor.iniClick();
        enterDocument(editor);
        // Month 13 fails the date check before anything else is checked.
        type(editor, "Edit1", QStringLiteral("2024-13-01"));
        editor.BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("日期格式不正确，请按“年-月-日”输入！"));
        type(editor, "Edit1", QStringLiteral("2024-12-01"));
        // 1O has a letter O, not a zero, so the payment is not a number.
        type(editor, "Edit57", QStringLiteral("1O"));
        editor.BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("本次付款金额必须是数字！"));
        type(editor, "Edit57", QStringLiteral("0"));
        // The scripted No answers the question about a zero payment. The save stops, nothing
        // reaches the server, and both lines stay in the editor.
        m_fixture->script.answers = {Prompt::No};
        editor.BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("本次付款金额为0,确认要保存吗？"));
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select count(*) from dd_rkhzb")).toInt(),
                 0);
        QCOMPARE(editor.grid()->recordCount(), 2);

        // Another workstation took the number: the document is saved under the next one.
        const QString number = text(editor, "Edit2");
        // A header inserted under the editor's number makes that number taken when the save runs.
        m_fixture->serverExec(QStringLiteral("insert into dd_rkhzb(ddbh,khbh) values(:n,'G9')"),
                              {{"n", number}});
        editor.BitBtn6Click();
        // The next number keeps the first 11 characters and ends in 0002; the document is stored
        // there with its total 7.75.
        const QString next = number.left(11) + QStringLiteral("0002");
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("单号%1已被占用，本单已保存为%2").arg(number, next));
        QCOMPARE(value(QStringLiteral("select je from dd_rkhzb where ddbh= :n"), {{"n", next}}),
                 7.75);
    }

    // The editor went back to its saved document; another workstation deleted it meanwhile.
    void staleSaveIsRefused()
    {
        TFormxzrk editor(nullptr);
        startDocument(editor);
        const QString number = text(editor, "Edit2");
        // The save moves to a new document, and BitBtn16 brings the saved one back into the
        // editor.
        press(editor, "BitBtn6");
        press(editor, "BitBtn16");
        QCOMPARE(text(editor, "Edit2"), number);
        // The deletion presents the version stored on the server, so it goes through and undoes
        // the document's stock.
        QVERIFY(DeleteDocument(StockInKind(), number, storedVersion(StockInKind(), number)));
        press(editor, "BitBtn6");
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("单据已被其他用户修改或删除，请重新打开！"));
        // The refused save writes nothing. A stays at 10, as the deletion left it, and the editor
        // keeps the number and both lines.
        QCOMPARE(documents(), 0);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 10.0);
        QCOMPARE(text(editor, "Edit2"), number);
        QCOMPARE(editor.grid()->recordCount(), 2);
    }

    // The work file refuses to take the header after the server committed: the document is
    // saved, stays shown as such, and a second press replaces it.
    void failureAfterTheCommit()
    {
        TFormxzrk editor(nullptr);
        startDocument(editor);
        const QString number = text(editor, "Edit2");
        // The trigger goes on the work-file connection adobd, not the server connection. Every
        // update of dd_rkmxbls there then aborts with a disk-full error.
        Statement(*dbhouse->adobd,
                  QStringLiteral("create trigger full before update on dd_rkmxbls begin "
                                 "select raise(abort, 'database or disk is full'); end"))
            .exec();
        // The loop variable shadows the member function press, hence this->press below.
        for (int press = 0; press < 2; ++press) {
            this->press(editor, "BitBtn6");
            QVERIFY2(m_fixture->script.lastText().startsWith(
                         QStringLiteral("已保存为%1，但本机工作文件未能更新：database or disk "
                                        "is full")
                             .arg(number)),
                     qPrintable(m_fixture->script.lastText()));
            QCOMPARE(text(editor, "Edit2"), number);
            // After two presses there is still one document, A is 13 rather than 16, and the
            // supplier total is 7.75 rather than 15.5. The second press replaced the first
            // document instead of adding a second one.
            QCOMPARE(documents(), 1);
            QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
            QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 7.75);
        }
    }

    // The connection breaks while the server commits the save: the editor connects again at
    // once, asks, and tells the operator the document is stored, then starts the next one. When
    // another workstation deleted the stored document before the editor asked, the operator
    // reads only that it changed elsewhere, and the boxes keep what they showed. When the break
    // comes before the commit, the operator reads that nothing was saved, and the next press
    // stores the document once.
    void connectionCutAtTheCommit_data()
    {
        // committed tells the relay whether to let the commit through before the cut;
        // deletedElsewhere adds a deletion by a second workstation.
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("deletedElsewhere");
        QTest::newRow("the commit went through") << true << false;
        QTest::newRow("the commit went through, and the document was deleted elsewhere")
            << true << true;
        QTest::newRow("the commit was lost") << false << false;
    }
    void connectionCutAtTheCommit()
    {
        QFETCH(bool, committed);
        QFETCH(bool, deletedElsewhere);
        // ServerRelay needs a database server to stand between, so the other backends skip this
        // test.
        if (!m_fixture->database().isPostgres())
            QSKIP("the cut is made between the program and a database server");
        const ConnectionParams params = dbhouse->adoconn->params();
        ServerRelay cutter(params.host, params.port, committed);
        // From here on the program's server connection runs through the relay, which can be armed
        // to cut it.
        QVERIFY(cutter.route(*dbhouse->adoconn));
        TFormxzrk editor(nullptr);
        startDocument(editor);
        const QString number = text(editor, "Edit2");
        // Another workstation's delete comes as the editor asks, before it takes G1's lock: the
        // save's own lock is the first.
        SecondWorkstation b(m_fixture->database());
        // When the connection reaches a statement containing set gysbh=gysbh, the callback runs.
        // In the deletion case the second workstation then deletes the stored document.
        const AtStatement asking(*dbhouse->adoconn, QStringLiteral("set gysbh=gysbh "), 2, [&] {
            if (deletedElsewhere)
                b.act([&] {
                    QVERIFY(DeleteDocument(StockInKind(), number,
                                           storedVersion(StockInKind(), number)));
                });
        });
        // The two debt boxes are captured before the press, to prove a refused save leaves them
        // untouched.
        const QString debts = text(editor, "Edit17") + QLatin1Char('/') + text(editor, "Edit23");
        cutter.arm();
        press(editor, "BitBtn6");
        // The relay must really have cut the connection, and the watched statement must have been
        // reached, or the scenario did not happen as described.
        QVERIFY(cutter.cut());
        QVERIFY(asking.reached());
        const QString stored =
            QStringLiteral("已保存为%1（保存时与服务器的连接中断，已重新连接确认）").arg(number);
        if (deletedElsewhere) {
            // Only two messages: the question about the zero payment, then the stale-document
            // message; the saved-as message never appears.
            QCOMPARE(m_fixture->script.texts(),
                     (QStringList{QStringLiteral("本次付款金额为0,确认要保存吗？"),
                                  QStringLiteral("单据已被其他用户修改或删除，请重新打开！")}));
            QCOMPARE(text(editor, "Edit17") + QLatin1Char('/') + text(editor, "Edit23"), debts);
            QCOMPARE(text(editor, "Edit2"), number);
            QCOMPARE(editor.grid()->recordCount(), 2);
            QCOMPARE(documents(), 0);
            QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 10.0);
            return;
        }
        if (committed) {
            // A commit that went through is reported under the same number, and the editor moves
            // on to a new number.
            QCOMPARE(m_fixture->script.lastText(), stored);
            QVERIFY(text(editor, "Edit2") != number);
        } else {
            // When the commit was lost nothing is stored, and the second press, with its messages
            // cleared first, shows only the zero-payment question.
            QCOMPARE(m_fixture->script.lastText(),
                     QStringLiteral("保存时与服务器的连接中断，本单没有保存，请再按保存。"));
            QCOMPARE(documents(), 0);
            m_fixture->script.shown.clear();
            press(editor, "BitBtn6");
            QCOMPARE(m_fixture->script.texts(),
                     QStringList{QStringLiteral("本次付款金额为0,确认要保存吗？")});
        }
        // Whichever way the first press ended, exactly one header is stored under the number, A
        // stands at 13, and G1's total is 7.75 once.
        QCOMPARE(documents(), 1);
        QCOMPARE(
            value(QStringLiteral("select count(*) from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            1.0);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 7.75);
    }

    // The first press is stored but the editor cannot ask; the operator enters a payment and
    // presses again, and that commit is lost. The editor must not take the first press's document
    // for this one: it says the payment is not saved and under which number the first press's
    // document is, and the next press stores what it shows, once.
    void earlierPressIsNotThisOne()
    {
        if (!m_fixture->database().isPostgres())
            QSKIP("the cut is made between the program and a database server");
        const ConnectionParams params = dbhouse->adoconn->params();
        // passing lets the first press commit and then cuts; dropping loses the second press's
        // commit.
        ServerRelay passing(params.host, params.port, true);
        ServerRelay dropping(params.host, params.port, false);
        QVERIFY(passing.route(*dbhouse->adoconn));
        // Each time this statement is reached, the callback throws a broken-connection DbError.
        // The check after the cut therefore fails, and the editor cannot learn whether the first
        // press was stored.
        const AtStatement ask(*dbhouse->adoconn, QStringLiteral("from dd_savetoken"), 1, [] {
            throw DbError(QStringLiteral("server closed the connection unexpectedly"), true);
        });
        TFormxzrk editor(nullptr);
        startDocument(editor);
        const QString number = text(editor, "Edit2");
        passing.arm();
        press(editor, "BitBtn6");
        QVERIFY(passing.cut());
        // The first press is stored, even though its message says the outcome is unknown.
        QCOMPARE(documents(), 1);
        // The payment of 5 is typed only after the first press, so the stored document still holds
        // a payment of 0.
        type(editor, "Edit57", QStringLiteral("5"));
        QVERIFY(dropping.route(*dbhouse->adoconn));
        dropping.arm();
        press(editor, "BitBtn6");
        QVERIFY(dropping.cut());
        QCOMPARE(
            m_fixture->script.texts(),
            (QStringList{QStringLiteral("本次付款金额为0,确认要保存吗？"),
                         QStringLiteral("保存时与服务器的连接中断，无法确认本单是否已保存："
                                        "请在连接恢复后再按保存，不会重复保存。"),
                         QStringLiteral("保存时与服务器的连接中断，本次的修改没有保存；本单之前"
                                        "按保存时的内容已保存为%1，请再按保存，将以现在的内容"
                                        "替换，不会重复保存。")
                             .arg(number)}));
        // After the lost second commit the server still holds one document, with payment 0; the
        // message names the number where it lies.
        QCOMPARE(documents(), 1);
        QCOMPARE(
            value(QStringLiteral("select bcfkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            0.0);
        m_fixture->script.shown.clear();
        press(editor, "BitBtn6");
        // The third press asks nothing, because the payment is no longer 0. It replaces the
        // document under the same number, now with payment 5, and A stays at 13.
        QCOMPARE(m_fixture->script.texts(), QStringList());
        QCOMPARE(documents(), 1);
        QCOMPARE(
            value(QStringLiteral("select bcfkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            5.0);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
        QCOMPARE(value(QStringLiteral("select zfkje from dd_gysmcb where gysbh='G1'")), 5.0);
    }

    // A workstation dies in the middle of a save of goods A (its connection stays half open on
    // the server, its transaction holding its partner and A's stock row), and the editor saves
    // A for G1. The editor's wait is bounded: it saves once the server has ended the dead
    // session, or, when its own lock bound runs out first, says what another workstation is
    // saving (for G1, or with the same goods) and writes nothing; the next press after the dead
    // session ended saves. Nothing of the dead save stays.
    void deadWorkstationMidSave_data()
    {
        // In the first row the dead session ends at 1000 ms, before the editor's bound of 20000
        // ms. In the other rows the editor's 500 ms bound runs out before the dead session ends at
        // 3000 ms.
        QTest::addColumn<int>("deadIdleMs"); // the dead session's idle-in-transaction bound
        QTest::addColumn<int>("lockMs");     // the editor's lock bound
        QTest::addColumn<QString>("deadPartner");
        QTest::addColumn<QString>("busy");
        QTest::newRow("the dead session ends first")
            << 1000 << 20000 << QStringLiteral("G1") << PartnerBusyMessage();
        QTest::newRow("the lock bound runs out first")
            << 3000 << 500 << QStringLiteral("G1") << PartnerBusyMessage();
        QTest::newRow("another partner, the same goods: the lock bound runs out first")
            << 3000 << 500 << QStringLiteral("G2") << GoodsBusyMessage();
    }
    void deadWorkstationMidSave()
    {
        QFETCH(int, deadIdleMs);
        QFETCH(int, lockMs);
        QFETCH(QString, deadPartner);
        QFETCH(QString, busy);
        if (!m_fixture->database().isPostgres())
            QSKIP("the bounds are the database server's");
        ConnectionParams params = dbhouse->adoconn->params();
        // The lock bound is stored in the connection's parameters, and the connection is opened
        // again after they change.
        params.lockTimeoutMs = lockMs;
        dbhouse->adoconn->setParams(params);
        QVERIFY(dbhouse->adoconn->open());
        // The relay carries only the dead workstation's connection, so killing it leaves the
        // editor's connection intact.
        ServerRelay relay(params.host, params.port);
        SecondWorkstation dead(m_fixture->database());
        // params still carries lockTimeoutMs from above; the dead session gets the same bounds
        // plus its idle-in-transaction bound.
        params.idleInTransactionMs = deadIdleMs;
        dead.server().setParams(params);
        QVERIFY(relay.route(dead.server()));
        TFormxzrk editor(nullptr);
        startDocument(editor);
        QElapsedTimer sinceDeath;
        dead.act([&] {
            // When the dead workstation reaches its insert into dd_savetoken, the relay is killed
            // and the timer started. Its transaction stays open on the server, holding whatever it
            // had locked by then.
            const AtStatement dies(dead.server(), QStringLiteral("insert into dd_savetoken"), 1,
                                   [&] {
                                       relay.kill();
                                       sinceDeath.start();
                                   });
            QVERIFY_THROWS_EXCEPTION(
                DbError, SaveNewStockIn(deadPartner, goodsLine(QStringLiteral("A"), 5, 2)));
            QVERIFY(dies.reached());
        });

        QElapsedTimer wait;
        wait.start();
        press(editor, "BitBtn6");
        const qint64 waited = wait.elapsed();
        // Taken when the editor's bound is shorter, as in the second and third rows. The press is
        // refused with the row's busy message, and the test waits up to four idle bounds for the
        // server to end the dead session, then presses again.
        if (lockMs < deadIdleMs) {
            QCOMPARE(m_fixture->script.lastText(), busy);
            QCOMPARE(documents(), 0);
            QCOMPARE(editor.grid()->recordCount(), 2);
            QTRY_VERIFY_WITH_TIMEOUT(relay.serverEnded(), 4 * deadIdleMs);
            qInfo("refused after %lld ms; the server ended the dead session %lld ms after it died",
                  waited, sinceDeath.elapsed());
            m_fixture->script.shown.clear();
            press(editor, "BitBtn6");
        } else {
            qInfo("saved after %lld ms behind the dead session", waited);
        }
        // The busy message must not be among the texts of the press that saved; they were cleared
        // first in the refused case.
        QVERIFY(!m_fixture->script.texts().contains(busy));
        QVERIFY(relay.serverEnded());
        QCOMPARE(documents(), 1);
        // A is 10 + 3 = 13: none of the dead save's 5 remained.
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 7.75);
        // No session of this database is left idle in a transaction once the test ends.
        QCOMPARE(value(QStringLiteral("select count(*) from pg_stat_activity where state like "
                                      "'idle in transaction%' and datname=current_database()")),
                 0.0);
    }

    // Another delivery of G1 was saved while the editor was open: the editor shows the debts as
    // saved, and says they changed, before it starts the next document.
    void debtsChangedMeanwhile()
    {
        TFormxzrk editor(nullptr);
        startDocument(editor);
        QCOMPARE(text(editor, "Edit23"), QStringLiteral("107.75"));
        // A second G1 document with cumulative debt 150, plus a G1 total of 50, changes G1's debt
        // on the server behind the editor's back.
        m_fixture->serverExec(QStringLiteral("insert into dd_rkhzb(ddbh,khbh,je,yqqzje,ljqkje,drq) "
                                             "values('RK0002','G1',50,100,150,:d)"),
                              {{"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});
        m_fixture->serverExec(QStringLiteral("update dd_gysmcb set zjhje=50 where gysbh='G1'"));
        QStringList shownDebts;
        // Records the two debt boxes each time a message box appears. The last record shows what
        // the boxes held when the debts message was shown.
        m_fixture->script.onBox = [&](const Prompt::Box &) {
            shownDebts << text(editor, "Edit17") + QLatin1Char('/') + text(editor, "Edit23");
        };
        const QString number = text(editor, "Edit2");
        press(editor, "BitBtn6");
        // Worked numbers: the previous debt is now 150 instead of 100, and the cumulative debt is
        // 150 + 7.75 = 157.75 instead of 107.75.
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("欠款在保存时已有变动，已按保存的数据显示：以往欠款150（原显示"
                                "100），累计欠款157.75（原显示107.75）"));
        QCOMPARE(shownDebts.last(), QStringLiteral("150/157.75"));
        QVERIFY(text(editor, "Edit2") != number);
        QCOMPARE(
            value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            157.75);
    }

    // The save keeps the payment in cents: a third decimal typed is no change of the debts.
    void paidWithAThirdDecimal()
    {
        TFormxzrk editor(nullptr);
        startDocument(editor);
        NAMED_WIDGET(paid, QLineEdit, &editor, QStringLiteral("Edit57"));
        paid->setFocus();
        paid->selectAll();
        // The keys are typed one at a time, so the debt box is recalculated as the operator types.
        QTest::keyClicks(paid, QStringLiteral("10.005"));
        // 107.75 − 10.005 = 97.745 is shown as 97.74. The save stores the payment as 10.01, and
        // 107.75 − 10.01 = 97.74, so the debts do not change.
        QCOMPARE(text(editor, "Edit23"), QStringLiteral("97.74"));
        const QString number = text(editor, "Edit2");
        press(editor, "BitBtn6");
        QCOMPARE(m_fixture->script.texts(), QStringList());
        QCOMPARE(
            value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            97.74);
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb where qkdh= :n"), {{"n", number}}),
                 10.01);
    }

    void previewStagesAndShowsThePages()
    {
        TFormxzrk editor(nullptr);
        editor.iniClick();
        enterDocument(editor);
        int pages = -1;
        m_fixture->script.runModal = [&pages](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                pages = int(preview->pages().size());
            return 0;
        };
        // The preview asks about the zero payment before printing. It then sets the print globals
        // and writes print keys onto the work-table lines.
        editor.BitBtn5Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("本次付款金额为0,确认要打印吗？"));
        QCOMPARE(pages, 1);
        QCOMPARE(PrintDocKind, 6);
        QCOMPARE(PrintDocNo, text(editor, "Edit2"));
        // The first line's zdjh is the document number followed by _1.
        QCOMPARE(WorkTable(StockInKind()).lines().first().value("zdjh").toString(),
                 text(editor, "Edit2") + QStringLiteral("_1"));

        // With the supplier code emptied, the preview is refused before anything is printed.
        type(editor, "Edit21", QString());
        editor.BitBtn5Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("供商商编号不能为空！"));
    }

    void previousAndNext()
    {
        TFormxzrk editor(nullptr);
        editor.iniClick();
        // There is no earlier document today yet, so going back only shows a message.
        editor.BitBtn16Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已经是今天第一张了！"));
        enterDocument(editor);
        type(editor, "Edit57", QStringLiteral("5"));
        const QString first = text(editor, "Edit2");
        editor.BitBtn6Click();
        // After the save the editor holds the next number, ending in 0002.
        QCOMPARE(text(editor, "Edit2"), first.left(11) + QStringLiteral("0002"));
        editor.BitBtn16Click();
        QCOMPARE(text(editor, "Edit2"), first);
        QCOMPARE(editor.grid()->recordCount(), 2);
        QCOMPARE(text(editor, "Edit57"), QStringLiteral("5"));
        QCOMPARE(text(editor, "Edit3"), QStringLiteral("名称G1"));
        // The reloaded document is the editor's own saved version, with its lines, payment and
        // supplier name restored.
        QVERIFY(editor.isOwnVersion());
        editor.BitBtn17Click();
        // Going forward from the saved document finds no later one. The editor is back on the
        // fresh, empty document 0002.
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已经是今天最后一张了！"));
        QCOMPARE(text(editor, "Edit2"), first.left(11) + QStringLiteral("0002"));
        QCOMPARE(editor.grid()->recordCount(), 0);
    }

    void listModifiesAndDeletes()
    {
        const QString opening = QStringLiteral("RK0001");
        // An opening document, marked sfqc Y, dated today, with amount 100.
        m_fixture->serverExec(
            QStringLiteral("insert into dd_rkhzb(ddbh,khbh,khmc,je,sfqc,drq) "
                           "values(:n,'G1','名称G1',100,'Y',:d)"),
            {{"n", opening}, {"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});
        QString number;
        {
            TFormxzrk editor(nullptr);
            editor.iniClick();
            number = text(editor, "Edit2");
            enterDocument(editor);
            type(editor, "Edit57", QStringLiteral("4"));
            editor.BitBtn6Click();
        }
        TFormrkgl *list = Formrkgl = new TFormrkgl;
        QCOMPARE(list->headers()->recordCount(), 2);
        // Two headers are listed, and panel 3 sums their amounts: 100 + 7.75 = 107.75.
        QCOMPARE(panel(*list, 3), QStringLiteral("107.75"));

        // Both modify and delete refuse the opening document with the message of the stock-in
        // kind, and both headers stay.
        const QString refused = StockInKind().openingDocumentRefused;
        QVERIFY(list->headers()->locate(QStringLiteral("ddbh"), opening));
        list->spSkinButton6Click();
        QCOMPARE(m_fixture->script.lastText(), refused);
        list->spSkinButton1Click();
        QCOMPARE(m_fixture->script.lastText(), refused);
        QCOMPARE(value(QStringLiteral("select count(*) from dd_rkhzb")), 2.0);

        QVERIFY(list->headers()->locate(QStringLiteral("ddbh"), number));
        QString shown, paid;
        int lines = 0;
        // The lambda casts without checking, since the only modal expected here is the editor
        // opened from the list.
        m_fixture->script.runModal = [&](QDialog *dialog) {
            shown = text(*dialog, "Edit2");
            paid = text(*dialog, "Edit57");
            lines = static_cast<TFormxzrk *>(dialog)->grid()->recordCount();
            return 0;
        };
        list->spSkinButton6Click();
        QCOMPARE(shown, number);
        QCOMPARE(paid, QStringLiteral("4"));
        QCOMPARE(lines, 2);

        QVERIFY(list->headers()->locate(QStringLiteral("ddbh"), number));
        list->spSkinButton1Click();
        // After the confirmation the row leaves the list. The deletion returns A's stock to 10 and
        // removes the payment of 4 from dd_hkb.
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(list->headers()->recordCount(), 1);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 10.0);
        QCOMPARE(value(QStringLiteral("select count(*) from dd_hkb")), 0.0);
        list->close();
        // Closing the list resets the global Formrkgl to null.
        QCOMPARE(Formrkgl, nullptr);
    }

    // The list deletes only the version it shows: a document another workstation re-saved, or
    // deleted so that a new one drew its number, stays, and the list shows it anew.
    void listDeletesOnlyTheShownVersion_data()
    {
        QTest::addColumn<bool>("drawnAgain");
        QTest::newRow("re-saved elsewhere") << false;
        QTest::newRow("deleted, its number drawn again") << true;
    }
    void listDeletesOnlyTheShownVersion()
    {
        QFETCH(bool, drawnAgain);
        // A document of 3 A at 2 for G1 is stored first, making A's stock 13.
        const QString number = SaveNewStockIn(QStringLiteral("G1"), goodsLine("A", 3, 2)).number;
        TFormrkgl *list = Formrkgl = new TFormrkgl;
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QVERIFY(list->headers()->locate(QStringLiteral("ddbh"), number));
        SecondWorkstation b(m_fixture->database());
        b.act([&] {
            const QString version = storedVersion(StockInKind(), number);
            if (drawnAgain) {
                QVERIFY(DeleteDocument(StockInKind(), number, version));
                // The document is deleted, and a new save of 5 A draws the same number again.
                QCOMPARE(SaveNewStockIn(QStringLiteral("G1"), goodsLine("A", 5, 2)).number, number);
                return;
            }
            WorkTable(StockInKind()).clear();
            WorkTable(StockInKind()).insertLine(goodsLine("A", 5, 2));
            DocHeader again = testHeader(number, QDate::currentDate(), QStringLiteral("G1"), 0);
            // The re-save carries the version read just before, as an editor that opened the
            // document would.
            again.version = version;
            SaveDocument(StockInKind(), again, true);
        });
        NAMED_WIDGET(remove, QPushButton, list, QStringLiteral("spSkinButton1"));
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
        // The deletion asks for confirmation, then reports the document as stale instead of
        // deleting it.
        QCOMPARE(m_fixture->script.texts(),
                 (QStringList{QStringLiteral("您确定要删除你选择的这条记录吗？"),
                              StaleDocument::message()}));
        // The second workstation's document stays with 5 A; A's stock is 10 + 5 = 15. The list
        // reloads and shows that one row with 5.
        QCOMPARE(value(QStringLiteral("select sl from dd_rkhzb where ddbh= :n"), {{"n", number}}),
                 5.0);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 15.0);
        QCOMPARE(list->headers()->recordCount(), 1);
        QCOMPARE(list->headers()->field(QStringLiteral("sl")).asFloat(), 5.0);
        list->close();
    }

    void lineQuery()
    {
        {
            TFormxzrk editor(nullptr);
            editor.iniClick();
            enterDocument(editor);
            // The save of enterDocument's two lines gives the query its data.
            editor.BitBtn6Click();
        }
        TFormrkmxcx *query = Formrkmxcx = new TFormrkmxcx;
        NAMED_WIDGET(lines, ListGrid, query, QStringLiteral("DBGrid2"));
        QCOMPARE(lines->dataset()->recordCount(), 2);
        // 螺 matches only B: quantity 2 and amount 2 × 0.125 = 0.25.
        type(*query, "Edit6", QStringLiteral("螺"));
        query->BitBtn1Click();
        QCOMPARE(panel(*query, 1), QStringLiteral("2"));
        QCOMPARE(panel(*query, 3), QStringLiteral("0.25"));
        // An unreadable date is refused with a message naming the typed text, and the total panel
        // then reads 0.
        type(*query, "Edit2", QStringLiteral("yesterday"));
        query->BitBtn1Click();
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("日期格式不正确，请按“年-月-日”输入：yesterday"));
        QCOMPARE(panel(*query, 3), QStringLiteral("0"));
        query->close();
        // Closing the query resets the global Formrkmxcx to null.
        QCOMPARE(Formrkmxcx, nullptr);
    }
};

// QTEST_MAIN runs each private slot as a test, with init and cleanup around each and each _data
// slot supplying rows to its test.
QTEST_MAIN(TestStockInWindows)
#include "tst_stockinwindows.moc"
