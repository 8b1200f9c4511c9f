/*
 * Drives the login dialog `Tloginfm` against a fresh `MainFrameFixture` for each test. Each test
 * fills the code box (`Edit1`), the password box (`Edit2`) and sometimes the server box (`Edit3`),
 * then presses "登录" (`spSkinButton3`) or "退出" (`spSkinButton1`). It then checks what the fixture's
 * script recorded as shown messages, the global `LoggedIn` flag and operator globals, the enabled
 * menu items and the status bar panels. The `login` and `addOperator` helpers set up operators and
 * the accepted state that most test slots rely on.
 */
#include "app/main.h"
#include "core/Global.h"
#include "core/databaseupgrade.h"
#include "core/dbware.h"
#include "operators/dialog.h"
#include "operators/login.h"
#include "operators/mmlr1.h"
#include "operators/user.h"
#include "operators/xgxm.h"
#include "platform/db/dberror.h"
#include "platform/db/valuetext.h"
#include "platform/security/passwordhash.h"
#include "platform/ui/statuspanels.h"
#include "tests/support/mainframefixture.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/secondworkstation.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

// The fixture is rebuilt in `init` and dropped in `cleanup`, so rows and globals written by one
// test slot do not reach the next.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainFrameFixture> m_program;

    // Returns the dialog's result as an int (`QDialog::Accepted` or `Rejected`) after one click on
    // "登录"; the dialog lives on the stack with `Formmain` as its parent.
    int login(const QString &code, const QString &password)
    {
        Tloginfm dialog(Formmain);
        dialog.show();
        dialog.Edit1->setText(code);
        dialog.Edit2->setText(password);
        dialog.spSkinButton3->click();
        if (dialog.result() == QDialog::Accepted)
            Formmain->setCommandsEnabled(true); // as the main frame does after a login
        return dialog.result();
    }

    // The password is stored exactly as given, plain or already hashed. userid is "10" plus the
    // code's last character ("op1" gives "101"), and the warehouse is '二号仓', which
    // `plainPasswordIsUpgraded` expects in `str_ckmc`. Each grant adds one yhqxb row; an empty
    // list adds none.
    void addOperator(const QString &code, const QString &pd, const QStringList &grants)
    {
        m_program->serverExec(
            QStringLiteral("insert into userk (dm, pd, userid, loginuser, grant1, ckmc) "
                           "values (:dm, :pd, :id, :name, '所有', '二号仓')"),
            {{QStringLiteral("dm"), code},
             {QStringLiteral("pd"), pd},
             {QStringLiteral("id"), QStringLiteral("10") + code.right(1)},
             {QStringLiteral("name"), QStringLiteral("操作员") + code}});
        for (const QString &g : grants)
            m_program->serverExec(
                QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) "
                               "values (:u, :f, '')"),
                {{QStringLiteral("u"), code}, {QStringLiteral("f"), g}});
    }

    // The menu item is dereferenced without a check, so the name must exist in the main frame.
    bool enabled(const QString &item) { return Formmain->menuItem(item)->isEnabled(); }

private slots:
    void init() { m_program = std::make_unique<MainFrameFixture>(false); }

    void cleanup() { m_program.reset(); }

    // Another workstation that holds the file's lock (a save committing, a hung workstation)
    // keeps the login waiting its ordinary bound at most, says nothing of an upgrade, and leaves
    // the window for another try: `heldFrom` is the statement from which it holds it ("*": from
    // before the login). A login whose own work is refused (`refusedAt`) leaves the frame as it
    // was too, whatever the database.
    void refusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("heldFrom");
        QTest::addColumn<QString>("refusedAt");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty password") << "admin"
                                        << "" << QString() << QString() << "请输和用户名和密码";
        QTest::newRow("empty code") << ""
                                    << "1" << QString() << QString() << "请输和用户名和密码";
        QTest::newRow("unknown operator")
            << "nobody"
            << "1" << QString() << QString() << "用户或密码输入不对！";
        QTest::newRow("wrong password")
            << "admin"
            << "2" << QString() << QString() << "口令错误!,请核对后重新输入！";
        const QString busy = QStringLiteral(
            "另一台电脑正占用着数据库，请稍后再登录。\n（数据库：database is locked）");
        QTest::newRow("file held before the login") << "admin"
                                                    << "1"
                                                    << "*" << QString() << busy;
        QTest::newRow("file held at its version")
            << "admin"
            << "1"
            << "sqlite_master" << QString() << QStringLiteral("数据库的版本不能读出：\n") + busy;
        QTest::newRow("file held at the login's last write") << "admin"
                                                             << "1"
                                                             << "dd_savetoken" << QString() << busy;
        QTest::newRow("login's last write refused") << "admin"
                                                    << "1" << QString() << "dd_savetoken"
                                                    << "操作失败：磁盘已满";
    }

    void refusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, heldFrom);
        QFETCH(QString, refusedAt);
        QFETCH(QString, message);
        // Rows that hold the lock use SQLite's "begin exclusive", so they cannot run on
        // PostgreSQL; rows without `heldFrom` run on either database.
        if (!heldFrom.isEmpty() && m_program->database().isPostgres())
            QSKIP("the file's lock is SQLite's");
        // A second connection plays the other workstation that holds the file.
        const auto other = m_program->database().openServer();
        QSqlQuery lock(other->database());
        // A failed begin is recorded as a test failure; `QVERIFY` returns only from the lambda.
        const auto hold = [&lock] { QVERIFY(lock.exec(QStringLiteral("begin exclusive"))); };
        if (heldFrom == QLatin1String("*"))
            hold();
        // In each row at most one of `heldFrom` and `refusedAt` is set, so the concatenation names
        // the one statement where the callback acts. A refusal throws `DbError` with "磁盘已满", which
        // the row expects to see after "操作失败：". Otherwise the callback takes the lock, unless the
        // "*" row already holds it, so "begin exclusive" is never run twice.
        const AtStatement interfere(*dbhouse->adoconn, heldFrom + refusedAt, 1, [&] {
            if (!refusedAt.isEmpty())
                throw DbError(QStringLiteral("磁盘已满"));
            if (!heldFrom.isEmpty() && !lock.isActive())
                hold();
        });
        Tloginfm dialog(Formmain);
        dialog.show();
        dialog.Edit1->setText(code);
        dialog.Edit2->setText(password);
        QElapsedTimer waited;
        waited.start();
        dialog.spSkinButton3->click();
        // Ten seconds bounds the ordinary lock wait; a login that kept retrying would fail here
        // and print how long it took.
        QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
        // Comparing the whole list means exactly one message was shown, with these words.
        QCOMPARE(m_program->script.texts(), QStringList{message});
        QVERIFY(!LoggedIn);
        QVERIFY(dialog.isVisible()); // another try is possible
        // The frame stays as before the login.
        QVERIFY(!enabled(QStringLiteral("m_jcsjgl")));
        // Panel 1 shows the operator's name after a login (see `administratorLogsIn`), so an empty
        // panel means no operator was taken on.
        QCOMPARE(Formmain->sb1->panelText(1), QString());
        // Only the wrong-password row moves the focus back to the password.
        if (message.startsWith(QStringLiteral("口令错误"))) {
            // The password waits, selected, for the next one.
            QCOMPARE(dialog.focusWidget(), dialog.Edit2);
            QCOMPARE(dialog.Edit2->selectedText(), password);
        }
    }

    // A server that cannot be reached, or a database whose comparison of codes the program
    // cannot follow (a character type of ICU's, which lowers some letters by their neighbours).
    void unusableServerEndsTheLogin_data()
    {
        QTest::addColumn<QString>("reason"); // the start of the line under the message
        QTest::newRow("unreachable") << QString();
        QTest::newRow("ICU's character type")
            << QStringLiteral("数据库“%1”的字符类型由ICU提供（und），它转换字母大小写时要看前后的"
                              "字母，本程序无法照样判断两个编码是否相同。请用UTF8编码、libc的UTF-8"
                              "字符类型重新建立数据库");
    }
    void unusableServerEndsTheLogin()
    {
        QFETCH(QString, reason);
        // The ICU row needs a PostgreSQL server; the unreachable row runs on both databases.
        if (!reason.isEmpty() && !m_program->database().isPostgres())
            QSKIP("character types are PostgreSQL's");
        // The settings are saved first so the bytes reflect the current settings; the end of the
        // test compares against them to show the failed login wrote nothing.
        const QByteArray before = [&] {
            GlobalSettings->SaveToIni();
            QFile f(m_program->settingsFile());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // There are three ways to get an unusable server. One is a new empty PostgreSQL database
        // with an ICU 'und' collation, whose name is put into the expected reason. Another is
        // PostgreSQL on port 1. The last is SQLite with its file moved away.
        if (!reason.isEmpty()) {
            GlobalSettings->str_dbname =
                TestDatabase::emptyServer(QStringLiteral("locale_provider icu icu_locale 'und'"))
                    .databaseName;
            reason = reason.arg(GlobalSettings->str_dbname);
        } else if (m_program->database().isPostgres()) {
            GlobalSettings->str_dbport = QStringLiteral("1");
        } else {
            QFile::rename(m_program->database().home() + QStringLiteral("dat/xsddgl.db"),
                          m_program->database().home() + QStringLiteral("dat/moved.db"));
        }
        Tloginfm dialog(Formmain);
        dialog.show();
        dialog.Edit1->setText(QStringLiteral("admin"));
        dialog.Edit2->setText(QStringLiteral("1"));
        // The unreachable case also points at a host named "elsewhere"; the ICU case uses the real
        // host, so only the character type can fail.
        dialog.Edit3->setText(reason.isEmpty() ? QStringLiteral("elsewhere")
                                               : m_program->database().serverParams().host);
        dialog.spSkinButton3->click();
        // The message keeps its words and gives the database's reason under them.
        const QStringList lines = m_program->script.lastText().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("SQL数据库连接不对！"));
        QVERIFY(lines.size() > 1 && !lines.at(1).isEmpty());
        // `startsWith` lets the database's own words follow the reason. With an empty reason any
        // line passes, which is why the line above requires a non-empty second line.
        QVERIFY2(lines.at(1).startsWith(reason), qPrintable(lines.at(1)));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!LoggedIn);
        QFile f(m_program->settingsFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // the server name is not saved
    }

    void unknownDriverIsRefusedByName()
    {
        // "PSQL" is not one of the two driver names the message lists, so the login stops before
        // connecting.
        GlobalSettings->str_dbdriver = QStringLiteral("PSQL");
        QCOMPARE(login(QStringLiteral("admin"), TestDatabase::adminPassword()),
                 int(QDialog::Rejected));
        QCOMPARE(m_program->script.lastText(),
                 QStringLiteral("SQL数据库连接不对！\n设置文件中 str_dbdriver 的值“PSQL”不对，"
                                "应为 QSQLITE 或 QPSQL"));
        QVERIFY(!LoggedIn);
        // The refused driver leaves no open connection behind.
        QVERIFY(!dbhouse->adoconn->isConnected());
    }

    // Only "退出" leaves the login: Esc and the window's close box do nothing.
    void onlyExitLeaves()
    {
        Tloginfm dialog(Formmain);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // `close()` returns false when the dialog ignores its close event.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        dialog.spSkinButton1->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Leaving through "退出" shows no message at all.
        QVERIFY(m_program->script.shown.isEmpty());
    }

    // Dialogs offer a close box but neither minimise nor maximise, and keep their size however
    // long a code or name: the boxes take no more than the columns hold.
    void dialogFrames()
    {
        // The text is 150 characters, three times the 50 that each box is expected to keep.
        const QString longText(150, QLatin1Char('A'));
        Tloginfm login(Formmain);
        TDialogfm password(nullptr);
        Tmmlr1_fm change(nullptr);
        TFormxgxm name(nullptr);
        for (QDialog *dialog :
             std::initializer_list<QDialog *>{&login, &password, &change, &name}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const Qt::WindowFlags flags = dialog->windowFlags();
            // `CustomizeWindowHint` makes the title bar show only the buttons whose hints are set,
            // so the missing minimise and maximise hints really remove those buttons.
            QVERIFY2(flags & Qt::CustomizeWindowHint, qPrintable(dialog->objectName()));
            QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)),
                     qPrintable(dialog->objectName()));
            // Equal minimum and maximum sizes mean the dialog cannot be resized.
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        }
        QVERIFY(login.windowFlags() & Qt::WindowStaysOnTopHint);
        QTest::keyClicks(login.Edit1, longText);
        QCOMPARE(login.Edit1->text().size(), 50);
        QTest::keyClicks(name.Edit2, longText);
        QCOMPARE(name.Edit2->text().size(), 50);
    }

    void enterKeys()
    {
        Tloginfm dialog(Formmain);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Edit1->clear();
        dialog.Edit1->setFocus();
        // Return on an empty code shows nothing, unlike the button click in `refusals`, which
        // shows "请输和用户名和密码".
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        QVERIFY(m_program->script.shown.isEmpty());
        dialog.Edit1->setText(QStringLiteral("admin"));
        dialog.Edit2->setFocus();
        QTest::keyClick(dialog.Edit2, Qt::Key_Return); // empty password: nothing
        QVERIFY(m_program->script.shown.isEmpty());
        QVERIFY(!LoggedIn);
        dialog.Edit2->setText(QStringLiteral("1"));
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
        QVERIFY(LoggedIn);
    }

    // Tab goes from the password on to the buttons and only then to the server box, which takes
    // the focus without selecting its name; Enter presses the focused "登录".
    void tabOrderAndEnterOnTheButton()
    {
        Tloginfm dialog(Formmain);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Edit1->setText(QStringLiteral("admin"));
        dialog.Edit1->setFocus();
        QList<QWidget *> chain;
        // Five Tabs from the code box go round all five focusable widgets and back to `Edit1`.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget();
            // The selection is checked at the moment `Edit3` receives the focus, before the next
            // Tab moves it on.
            if (chain.last() == dialog.Edit3)
                QVERIFY(!dialog.Edit3->hasSelectedText());
        }
        QCOMPARE(chain, (QList<QWidget *>{dialog.Edit2, dialog.spSkinButton3, dialog.spSkinButton1,
                                          dialog.Edit3, dialog.Edit1}));
        dialog.Edit2->setText(QStringLiteral("1"));
        dialog.spSkinButton3->setFocus();
        QTest::keyClick(dialog.spSkinButton3, Qt::Key_Return);
        QVERIFY(LoggedIn);
    }

    void administratorLogsIn()
    {
        // A customer with jf -3 is added; the check below expects jf to read 0 after the login.
        m_program->serverExec(
            QStringLiteral("insert into dd_khmcb (khbh, khmc, jf) values ('K1', 'a', -3)"));
        // The two rates come back as setting texts: 20.5 becomes "20.5" and 2 becomes "2", with no
        // trailing ".0".
        m_program->serverExec(QStringLiteral("update dd_jfcsb set jfbl1 = 20.5, jfbl2 = 2"));
        QCOMPARE(login(QStringLiteral("admin"), TestDatabase::adminPassword()),
                 int(QDialog::Accepted));
        QVERIFY(LoggedIn);
        QVERIFY(m_program->script.shown.isEmpty());
        QCOMPARE(OperatorCode, QStringLiteral("admin"));
        QCOMPARE(OperatorId, QStringLiteral("001"));
        // The administrator's name is the same text as `DocumentMaker`.
        QCOMPARE(OperatorName, DocumentMaker);
        QCOMPARE(GlobalSettings->strjf1, QStringLiteral("20.5"));
        QCOMPARE(GlobalSettings->strjf2, QStringLiteral("2"));
        QCOMPARE(m_program->serverValue(QStringLiteral("select jf from dd_khmcb")).toDouble(), 0.0);
        QCOMPARE(Formmain->sb1->panelText(1), OperatorName);
        // Panel 3 shows today's date in the same format `ValueText` uses elsewhere.
        QCOMPARE(Formmain->sb1->panelText(3), ValueText::date(QDate::currentDate()));
        QVERIFY(enabled(QStringLiteral("N49")));
        QVERIFY(enabled(QStringLiteral("s_khgl")));

        // A fresh `TGlobal` reads the settings file again, which shows the login saved the
        // operator code and the server.
        TGlobal reread;
        QCOMPARE(reread.str_jczy, QStringLiteral("admin"));
        QCOMPARE(reread.str_server, GlobalSettings->str_server);
    }

    // A damaged settings file that could not be copied aside is never written over: the login
    // says once why its settings are not saved and goes on.
    void unsavableSettingsLeaveTheLoginGoing()
    {
        const QString file = m_program->settingsFile();
        // The old settings object is deleted first, so that the damaged file is loaded by a new
        // one.
        delete GlobalSettings;
        {
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::Append));
            // The appended line "strdy" makes the file damaged.
            ini.write("strdy\n");
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        const auto content = [&file] {
            QFile ini(file);
            return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
        };
        const QByteArray damaged = content();
        {
            // `GlobalSettings` is rebuilt while a `ReadOnlyFolder` exists for the settings folder,
            // so the damaged file cannot be copied aside when it is loaded.
            ReadOnlyFolder readOnly(QFileInfo(file).path());
            GlobalSettings = new TGlobal;
        }
        QCOMPARE(login(QStringLiteral("admin"), TestDatabase::adminPassword()),
                 int(QDialog::Accepted));
        QVERIFY(LoggedIn);
        // The reason is given once, as the only message, and the login is still accepted.
        QCOMPARE(
            m_program->script.texts(),
            QStringList{QStringLiteral("设置无法保存：设置文件“%1”已损坏且无法另存，设置没有保存。")
                            .arg(file)});
        QCOMPARE(GlobalSettings->str_jczy, QStringLiteral("admin"));
        // The bytes are unchanged, so the damaged file was not written over.
        QCOMPARE(content(), damaged);
    }

    void plainPasswordIsUpgraded()
    {
        // The password "4321" is stored in plain text; after the login, the row must hold a hash
        // that verifies against the same text.
        addOperator(QStringLiteral("op1"), QStringLiteral("4321"), {QStringLiteral("N1")});
        QCOMPARE(login(QStringLiteral("op1"), QStringLiteral("4321")), int(QDialog::Accepted));
        const QString stored =
            m_program->serverValue(QStringLiteral("select pd from userk where dm='op1'"))
                .toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(QStringLiteral("4321"), stored));
        QCOMPARE(GlobalSettings->str_ckmc, QStringLiteral("二号仓"));
    }

    void grantedItemsOnly()
    {
        // Only `m_ddgl` and `N1` are granted, and the password is stored already hashed.
        addOperator(QStringLiteral("op2"), PasswordHash::hash(QStringLiteral("55")),
                    {QStringLiteral("m_ddgl"), QStringLiteral("N1")});
        QCOMPARE(login(QStringLiteral("op2"), QStringLiteral("55")), int(QDialog::Accepted));
        QVERIFY(enabled(QStringLiteral("N1")));
        // These items are disabled because they were not granted.
        for (const char *item : {"s_khgl", "s_jcsz", "N23", "s_ckdgl", "N29", "N5", "N13",
                                 "s_yskcx", "s_ckhzcx", "N14", "N22", "N49", "N50"})
            QVERIFY2(!enabled(QString::fromLatin1(item)), item);
        // The four menus named here and `N12`, `N6` and `N11` stay enabled even though only
        // `m_ddgl` and `N1` were granted.
        for (const char *item : {"m_jcsjgl", "m_ddgl", "m_ddcx", "m_xtwh", "N12", "N6", "N11"})
            QVERIFY2(enabled(QString::fromLatin1(item)), item);
    }

    // Without any grant an operator gets nothing of the first four menus.
    void noGrantsDeniesEverything()
    {
        // With an empty grant list, only the userk row is inserted.
        addOperator(QStringLiteral("op3"), PasswordHash::hash(QStringLiteral("7")), {});
        QCOMPARE(login(QStringLiteral("op3"), QStringLiteral("7")), int(QDialog::Accepted));
        for (const char *item : {"N29", "N5", "N13", "N14", "N22", "N23", "N1"})
            QVERIFY2(!enabled(QString::fromLatin1(item)), item);
        // `N6` stays enabled even without any grant.
        QVERIFY(enabled(QStringLiteral("N6")));
    }
};

// `QTEST_MAIN` creates the application and runs each private slot; including the moc output is
// needed because `Q_OBJECT` is declared in this .cpp.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
