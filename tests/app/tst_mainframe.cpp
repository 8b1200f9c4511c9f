/*
 * Tests the main frame Formmain under a FrameFixture: what its start (FormShow) does with the
 * local database file, the settings file and the print templates, and how the login proceeds. The
 * login is run by calling Timer3Timer directly, with the fixture's runModal hook answering the
 * modal dialogs in place of a user. Other tests cover how MDI windows go with the frame and the
 * texts that ApplicationEvents1Exception shows for database errors. Tests read and set the
 * program's globals directly: GlobalSettings, dbhouse, LoggedIn, OperatorName and window pointers
 * such as Formrkmxcx.
 */
#include "core/Global.h"
#include "core/mdiform.h"
#include "documents/worktable.h"
#include "finance/gystj.h"
#include "masterdata/khgl.h"
#include "operators/login.h"
#include "platform/db/dberror.h"
#include "platform/report/reportpreview.h"
#include "stockin/rkmxcx.h"
#include "stockin/stockinkind.h"
#include "stockin/xzrk.h"
#include "tests/support/framefixture.h"
#include "tests/support/goodsline.h"
#include "tests/support/namedwidget.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class FailingWindow;
// Global instance pointer handed to the MdiForm constructor, in the same way as the other windows'
// global pointers such as Formrkmxcx.
FailingWindow *failingWindow = nullptr;

// A window whose constructor throws after its MdiForm base has been built. It is used to check
// that a failed creation leaves no window in the frame.
class FailingWindow : public MdiForm
{
public:
    FailingWindow() : MdiForm(failingWindow, QStringLiteral("失败"))
    {
        // The second argument is the same flag that the error-message test passes as lost.
        throw DbError(QStringLiteral("连接已断开"), true);
    }
};

// The frame's start, the login it waits for, the windows that go with it and the errors it
// shows.
class TestMainFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FrameFixture> m_program;

private slots:
    void init() { m_program = std::make_unique<FrameFixture>(); }
    void cleanup() { m_program.reset(); }

    // With the local database file present, the start connects without showing a box. A fresh
    // TGlobal then shows the values it forced into the file.
    void startWithLocalFileForcesSettings()
    {
        Formmain->FormShow();
        QVERIFY(dbhouse->adobd->isConnected());
        QVERIFY(m_program->script.shown.isEmpty());
        TGlobal reread;
        QCOMPARE(reread.strdyxz, QStringLiteral("2"));
        QCOMPARE(reread.strdyhs, QStringLiteral("10"));
        QCOMPARE(reread.s_qydj, QStringLiteral("是"));
        QCOMPARE(reread.strdcjg, QStringLiteral("否"));
        QCOMPARE(reread.s_kc, QStringLiteral("否"));
        QVERIFY(reread.strautopath.endsWith(QStringLiteral("backup")));
    }

    // A damaged settings file is kept aside before the start saves, and reported once the
    // window is up, before the login: a box raised while the window is being shown would keep it
    // from being drawn.
    void startWithDamagedSettings()
    {
        delete GlobalSettings; // saves what it holds
        // Extra bytes are appended to the file that was just saved, which damages it.
        QFile file(m_program->settingsFile());
        QVERIFY(file.open(QIODevice::Append));
        file.write("\xff\xfe\n");
        file.close();
        // Kept to compare with the copy that the start must set aside.
        const QByteArray damaged = m_program->settingsBytes();
        // The new TGlobal reads the damaged file. Showing the frame must still raise no box.
        GlobalSettings = new TGlobal;
        Formmain->show();
        QVERIFY(m_program->script.shown.isEmpty());
        QVERIFY(dbhouse->adobd->isConnected());
        qsizetype shownBeforeLogin = -1;
        // Called for the login dialog. It records how many boxes were shown by then and returns
        // the dialog's result unchanged.
        m_program->script.runModal = [&](QDialog *dialog) {
            shownBeforeLogin = m_program->script.shown.size();
            return dialog->result();
        };
        Formmain->Timer3Timer();
        // Exactly one box, the damage report, must come before the login.
        QCOMPARE(shownBeforeLogin, 1);
        const QString copy = m_program->settingsFile() + QStringLiteral(".damaged");
        QCOMPARE(m_program->script.shown.size(), 1);
        QVERIFY2(m_program->script.lastText().contains(QStringLiteral("已损坏")) &&
                     m_program->script.lastText().contains(copy),
                 qPrintable(m_program->script.lastText()));
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        // A fresh TGlobal finds nothing to report, so the file saved at the start is no longer
        // damaged.
        QVERIFY(TGlobal().damageReport().isEmpty());
    }

    // A program folder without the print templates gets the shipped ones at its first start,
    // with settings that name only the database, and a document previews with them at once; a
    // template there already, as the designer left it, stays.
    void startPutsInTheShippedTemplates()
    {
        // The report folder must not exist yet. It is then created holding one edited template,
        // which must survive the start unchanged.
        const QString folder = m_program->database().home() + QStringLiteral("report/");
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QDir().mkpath(folder));
        QFile edited(folder + QStringLiteral("sdgck2w.rmf"));
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("edited");
        edited.close();

        Formmain->FormShow();
        QCOMPARE(m_program->script.texts(), QStringList());
        const QStringList rmf{QStringLiteral("*.rmf")};
        // The folder must end up with the same .rmf names as the source tree's report folder,
        // found through QUORIN_SOURCE_DIR.
        QCOMPARE(QDir(folder).entryList(rmf, QDir::Files),
                 QDir(qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report"))
                     .entryList(rmf, QDir::Files));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(edited.readAll(), QByteArray("edited"));
        QVERIFY(QFileInfo(folder + QStringLiteral("sdgrk2.rmf")).isWritable());

        // No login happens in this test, so the operator and document maker are set directly.
        OperatorName = DocumentMaker = QStringLiteral("张三");
        TFormxzrk editor(nullptr);
        editor.iniClick();
        NAMED_WIDGET(code, QLineEdit, &editor, QStringLiteral("Edit21"));
        code->setText(QStringLiteral("G1"));
        NAMED_WIDGET(name, QLineEdit, &editor, QStringLiteral("Edit3"));
        name->setText(QStringLiteral("纸业"));
        WorkTable(StockInKind()).insertLine(goodsLine(QStringLiteral("A"), 4, 2.5));
        editor.retotalShown();
        QStringList previewed;
        // Records the texts of the first page, joined by '|', for each ReportPreview. Every dialog
        // is answered with 0.
        m_program->script.runModal = [&previewed](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                previewed << preview->pages().value(0).texts().join(QLatin1Char('|'));
            return 0;
        };
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        NAMED_WIDGET(button, QPushButton, &editor, QStringLiteral("BitBtn5"));
        // The button is pressed with Space while it has the focus, so the keyboard path is what
        // gets tested.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        // The only box is the zero-payment print question, and the preview must be shown once,
        // naming 物料A.
        QCOMPARE(m_program->script.texts(),
                 QStringList{QStringLiteral("本次付款金额为0,确认要打印吗？")});
        QCOMPARE(previewed.size(), 1);
        QVERIFY2(previewed.first().contains(QStringLiteral("物料A")),
                 qPrintable(previewed.first()));
    }

    void startWithoutLocalFile()
    {
        // With the database file removed, the start must show one box naming the missing path. It
        // must also stop Timer3, which was started beforehand, leave the settings file byte for
        // byte the same, and not create the file.
        QFile::remove(m_program->database().home() + QStringLiteral("dat/djdb.db"));
        const QByteArray before = m_program->settingsBytes();
        Formmain->Timer3->start();
        Formmain->FormShow();
        QCOMPARE(m_program->script.shown.size(), 1);
        QCOMPARE(m_program->script.lastText(), QStringLiteral("bd_data error\n数据库文件不存在：") +
                                                   m_program->database().home() +
                                                   QStringLiteral("dat/djdb.db"));
        QVERIFY(!Formmain->Timer3->isActive()); // no login follows
        QCOMPARE(m_program->settingsBytes(), before);
        QVERIFY(!QFile::exists(m_program->database().home() + QStringLiteral("dat/djdb.db")));
    }

    // Before the login nothing opens from the menu or the panel.
    void loginTimer()
    {
        Formmain->FormShow();
        Formmain->show();
        // Before the login the menu item is disabled, and the panel button opens no window.
        QVERIFY(!Formmain->menuItem(QStringLiteral("m_jcsjgl"))->isEnabled());
        m_program->click("spSkinButton8");
        QCOMPARE(m_program->windows(), 0);
        // Fills in the admin name and password and clicks spSkinButton3, then returns the dialog's
        // result.
        m_program->script.runModal = [](QDialog *dialog) {
            auto *login = qobject_cast<Tloginfm *>(dialog);
            login->show();
            login->Edit1->setText(QStringLiteral("admin"));
            login->Edit2->setText(TestDatabase::adminPassword());
            login->spSkinButton3->click();
            return login->result();
        };
        Formmain->Timer3Timer();
        QVERIFY(LoggedIn);
        QVERIFY(Formmain->isVisible());
        QVERIFY(Formmain->menuItem(QStringLiteral("m_jcsjgl"))->isEnabled());
        m_program->click("spSkinButton8");
        QVERIFY(Formkhgl);

        // With LoggedIn reset and a login dialog that is returned untouched, the login does not
        // happen and the frame hides.
        LoggedIn = false;
        m_program->script.runModal = [](QDialog *dialog) { return dialog->result(); };
        Formmain->Timer3Timer();
        QVERIFY(!Formmain->isVisible()); // no login: the frame closes
    }

    // A step after the password check fails: the operator is not logged in, the login window
    // stays, and "退出" ends the program.
    void leavingAfterAFailedLoginStepCloses()
    {
        Formmain->FormShow();
        // Dropping dd_jfcsb makes a step after the password check fail.
        m_program->serverExec(QStringLiteral("drop table dd_jfcsb"));
        m_program->script.runModal = [](QDialog *dialog) {
            auto *login = qobject_cast<Tloginfm *>(dialog);
            login->show();
            login->Edit1->setText(QStringLiteral("admin"));
            login->Edit2->setText(TestDatabase::adminPassword());
            login->spSkinButton3->click();
            // Returns -1 if the login went through or its window closed, which makes the checks
            // below fail. Otherwise it clicks spSkinButton1 ("退出").
            if (LoggedIn || !login->isVisible())
                return -1;
            login->spSkinButton1->click();
            return login->result();
        };
        Formmain->show();
        Formmain->Timer3Timer();
        QVERIFY(m_program->script.lastText().startsWith(QStringLiteral("操作失败：")));
        QVERIFY(!LoggedIn);
        QVERIFY(!Formmain->isVisible());
    }

    // Windows still open when the frame goes leave no stale instance behind, and a window
    // whose creation fails leaves no empty frame.
    void windowsGoWithTheFrame()
    {
        // Posted deferred deletes are flushed so that a window scheduled for deletion is gone
        // before the count.
        QVERIFY_THROWS_EXCEPTION(DbError, new FailingWindow);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_program->windows(), 0);

        m_program->trigger("N14");
        m_program->trigger("N5");
        QVERIFY(Formrkmxcx && Formgystj);
        // Deleting the frame must reset the global pointers of the windows it held.
        delete Formmain;
        Formmain = nullptr;
        QVERIFY(!Formrkmxcx);
        QVERIFY(!Formgystj);
    }

    void errorsAreShownAndTheConnectionReopened_data()
    {
        // lost marks an error that lost the connection. code is the server's error code, and shown
        // is the exact text expected in the box.
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        const QString lostLines = QStringLiteral("server closed the connection unexpectedly\n"
                                                 "\tThis probably means the server terminated");
        QTest::newRow("connection lost")
            << true << lostLines << QString()
            << "与服务器的连接中断，本次没有改动任何数据：已重新连接，请再试一次。";
        QTest::newRow("statement refused") << false << QStringLiteral("连接已断开") << QString()
                                           << QStringLiteral("操作失败：连接已断开");
        // Only the first line of the server's message is kept, without its "ERROR:" word. The
        // DETAIL and CONTEXT lines are dropped.
        QTest::newRow("server's message line")
            << false
            << QStringLiteral("ERROR:  duplicate key value violates unique constraint \"k\"\n"
                              "DETAIL:  Key (xsdh)=(CK1) already exists.\n"
                              "CONTEXT:  SQL statement \"insert into dd_ckhzb\"")
            << QStringLiteral("23505")
            << QStringLiteral("操作失败：数据库拒绝了本次操作。\n（数据库：duplicate key value "
                              "violates unique constraint \"k\"）");
        QTest::newRow("lock bound")
            << false << QStringLiteral("ERROR:  canceling statement due to lock timeout")
            << QStringLiteral("55P03")
            << QStringLiteral("另一台电脑正在修改同一记录，本次没有改动任何数据，请稍后再试。");
        // A severity word in Chinese is dropped in the same way, leaving "除以零".
        QTest::newRow("translated severity")
            << false << QStringLiteral("错误:  除以零\nCONTEXT:  PL/pgSQL function")
            << QStringLiteral("22012") << QStringLiteral("操作失败：除以零");
    }

    // The box says in Chinese what happened, a server's English first line (without the
    // severity word) only as a detail; only a lost connection is reopened; the login waits
    // while the message is open.
    void errorsAreShownAndTheConnectionReopened()
    {
        QFETCH(bool, lost);
        QFETCH(QString, reason);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        // The connection is closed first, so afterwards it is open only if the error reopened it,
        // which must happen only when lost is true.
        dbhouse->adoconn->close();
        Formmain->Timer3->start();
        bool loginDueWhileShown = true;
        // Records whether the login timer was running while the box was open. It must be stopped
        // then and running again afterwards.
        m_program->script.onBox = [&](const Prompt::Box &) {
            loginDueWhileShown = Formmain->Timer3->isActive();
        };
        Formmain->ApplicationEvents1Exception(DbError(reason, lost, code));
        QCOMPARE(m_program->script.lastText(), shown);
        QCOMPARE(dbhouse->adoconn->isConnected(), lost);
        QVERIFY(!loginDueWhileShown);
        QVERIFY(Formmain->Timer3->isActive());
    }
};

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
