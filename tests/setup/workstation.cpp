// A workstation of a database made by scripts/setup-server, started by setupserver.sh with the
// settings lines and ~/.pgpass line the command printed (QUORIN_TEST_SETUP_SETTINGS, PGPASSFILE)
// and the server's socket folder (QUORIN_TEST_SETUP_SOCKET). The server has Debian's rules: the
// socket by peer, TCP by password.
#include "app/main.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "operators/login.h"
#include "platform/db/statement.h"
#include "tests/support/goodsline.h"
#include "tests/support/mainframefixture.h"
#include "tests/support/newstockin.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkstation : public QObject
{
    Q_OBJECT

private:
    // A fresh program for each test function, built in init from the settings file and dropped in
    // cleanup.
    std::unique_ptr<MainFrameFixture> m_program;
    // An empty folder: the pgpass path inside it names no file, so no password comes from a
    // password file.
    QTemporaryDir m_empty;

    // Logs in at the server typed into the login as an operator would; the dialog's result.
    int login(const QString &server)
    {
        // The dialog is built over Formmain and must be exposed before keys reach it; -1 stands
        // for a window that never appeared.
        Tloginfm dialog(Formmain);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return -1;
        // Edit3 takes the server, Edit1 the user name admin and Edit2 the password from
        // QUORIN_ADMIN_PASSWORD; Return in Edit2 submits, and the result is read straight after
        // that key press.
        dialog.Edit3->clear();
        QTest::keyClicks(dialog.Edit3, server);
        dialog.Edit1->clear();
        QTest::keyClicks(dialog.Edit1, QStringLiteral("admin"));
        QTest::keyClicks(dialog.Edit2, qEnvironmentVariable("QUORIN_ADMIN_PASSWORD"));
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
        return dialog.result();
    }

private slots:
    void init()
    {
        const QString settings = qEnvironmentVariable("QUORIN_TEST_SETUP_SETTINGS");
        // Without the settings file the test is skipped, not failed.
        if (settings.isEmpty())
            QSKIP("needs a server set up by scripts/setup-server (setupserver.sh)");
        QFile lines(settings);
        QVERIFY(lines.open(QIODevice::ReadOnly));
        m_program = std::make_unique<MainFrameFixture>(false, QString::fromUtf8(lines.readAll()));
    }

    void cleanup() { m_program.reset(); }

    void logsInAndSavesADocument()
    {
        // A login over TCP to the local address must succeed without showing any message; on
        // failure the last text shown becomes the message.
        QCOMPARE(login(QStringLiteral("127.0.0.1")), int(QDialog::Accepted));
        QVERIFY2(m_program->script.shown.isEmpty(), qPrintable(m_program->script.lastText()));
        Connection &server = *dbhouse->adoconn;
        Statement(server,
                  QStringLiteral("insert into dd_gysmcb(gysbh,gysmc) values('G1','名称G1')"))
            .exec();
        // The supplier G1 is inserted first for the save to name; four units at 2.5 must be stored
        // as je 10.0 on the dd_rkhzb row found by the returned number.
        const SaveOutcome saved =
            SaveNewStockIn(QStringLiteral("G1"), goodsLine(QStringLiteral("A"), 4, 2.5));
        Statement stored(server, QStringLiteral("select je from dd_rkhzb where ddbh= :n"));
        QCOMPARE(stored.bind(QStringLiteral("n"), saved.number).scalar().toDouble(), 10.0);
    }

    // The server's own words are kept, and a line under them says what to do.
    void refusalsSayWhatToDo_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("passwordFile");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("advice");
        const QString socket = qEnvironmentVariable("QUORIN_TEST_SETUP_SOCKET");
        const QString passwords = qEnvironmentVariable("PGPASSFILE");
        const QString none = m_empty.filePath(QStringLiteral("pgpass"));
        QTest::newRow("another system user on the socket")
            << socket << passwords << QString() << QStringLiteral("服务器只让同名的系统用户");
        QTest::newRow("no password over TCP")
            << "127.0.0.1" << none << QString()
            << QStringLiteral("服务器要求数据库用户“quorin_ws”的口令：请在本机用户主目录的 "
                              ".pgpass 文件中写一行“*:");
        QTest::newRow("wrong password")
            << "127.0.0.1" << none << "wrong" << QStringLiteral("数据库用户“quorin_ws”的口令不对");
    }

    void refusalsSayWhatToDo()
    {
        QFETCH(QString, server);
        QFETCH(QString, passwordFile);
        QFETCH(QString, password);
        QFETCH(QString, advice);
        const QByteArray passwords = qgetenv("PGPASSFILE");
        // The row's password file and password hold only for the login and are put back before any
        // check, since a failing QCOMPARE returns at once and would leave them changed.
        qputenv("PGPASSFILE", passwordFile.toLocal8Bit());
        if (!password.isEmpty())
            qputenv("PGPASSWORD", password.toLocal8Bit());
        const int result = login(server);
        qputenv("PGPASSFILE", passwords);
        qunsetenv("PGPASSWORD");
        QCOMPARE(result, int(QDialog::Rejected));
        // The message must start with the fixed heading and end with the advice, with at least one
        // line of the server's words between them.
        const QStringList lines = m_program->script.lastText().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("SQL数据库连接不对！"));
        QVERIFY2(lines.size() > 2 && lines.last().startsWith(advice),
                 qPrintable(lines.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TestWorkstation)
#include "workstation.moc"
