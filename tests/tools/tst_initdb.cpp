/*
 * Runs the initdb tool as a separate process, found through QUORIN_INITDB, and checks its exit
 * code, messages and resulting database. It covers where the admin password comes from, refusing
 * bad passwords, leaving a filled database alone, --upgrade, refusing databases of another
 * character type, and granting a workstation role. Code 2 is expected for unusable arguments or
 * passwords and 1 for refused databases. The PostgreSQL-only cases skip themselves when the run
 * uses SQLite.
 */
#include "platform/db/connection.h"
#include "platform/security/passwordhash.h"
#include "tests/support/previousversion.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// What one run of the tool left: its exit code and all of standard error and standard output.
struct Run
{
    int exitCode;
    QString errors;
    QString output;
};

// The tool with the given arguments, environment password and standard input.
Run initdb(const QStringList &arguments, const QString &environmentPassword,
           const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is removed from the inherited environment so only the row's own password
    // reaches the tool; an empty one means none.
    environment.remove(QStringLiteral("QUORIN_ADMIN_PASSWORD"));
    if (!environmentPassword.isEmpty())
        environment.insert(QStringLiteral("QUORIN_ADMIN_PASSWORD"), environmentPassword);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("QUORIN_INITDB"), arguments);
    // Closing the write channel ends the tool's input, so a read of its first line returns even
    // when `input` is empty.
    process.write(input);
    process.closeWriteChannel();
    // Waits up to two minutes, long enough for a PostgreSQL schema to be made.
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// Arguments that point the tool at a PostgreSQL database given by `p`.
QStringList serverArguments(const ConnectionParams &p)
{
    return {QStringLiteral("--driver"), QStringLiteral("QPSQL"), QStringLiteral("--host"), p.host,
            QStringLiteral("--port"),   QString::number(p.port), QStringLiteral("--user"), p.user,
            QStringLiteral("--dbname"), p.databaseName};
}

} // namespace

class TestInitdb : public QObject
{
    Q_OBJECT

private slots:
    void passwordFromEnvironmentOrInput_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QByteArray>("input");
        // The same password given once through the environment and once as a line on standard
        // input.
        QTest::newRow("environment") << "4711" << QByteArray();
        QTest::newRow("standard input") << "" << QByteArray("4711\n");
    }

    void passwordFromEnvironmentOrInput()
    {
        QFETCH(QString, environment);
        QFETCH(QByteArray, input);
        QTemporaryDir dir;
        // The dat/ folder does not exist yet, so the tool must make it.
        const QString file = dir.filePath(QStringLiteral("dat/xsddgl.db"));
        const Run run = initdb({QStringLiteral("--file"), file}, environment, input);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        Connection connection;
        connection.setParams({.databaseName = file});
        QVERIFY(connection.open());
        const QString stored =
            selectValue(connection, QStringLiteral("select pd from userk where dm = 'admin'"))
                .toString();
        // Only a hash is stored, so the check verifies "4711" against it.
        QVERIFY(PasswordHash::verify(QStringLiteral("4711"), stored));
    }

    void withoutAUsablePasswordNothingIsMade_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("told");
        const QString form = QStringLiteral("1 to 7 digits");
        // With no variable and closed input the tool reads an empty line, and its message names
        // the variable to set.
        QTest::newRow("none") << QString() << QStringLiteral("QUORIN_ADMIN_PASSWORD");
        QTest::newRow("letters") << QStringLiteral("admin1") << form;
        QTest::newRow("eight digits") << QStringLiteral("12345678") << form;
        // Full-width digits are refused too, so only 0 to 9 count.
        QTest::newRow("full-width digits") << QStringLiteral("１２３") << form;
    }

    void withoutAUsablePasswordNothingIsMade()
    {
        QFETCH(QString, password);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("xsddgl.db"));
        const Run run = initdb({QStringLiteral("--file"), file}, password);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(told), qPrintable(run.errors));
        // The password is checked before the file is made, so a refusal leaves no file behind.
        QVERIFY(!QFile::exists(file));
        // --help exits with 0 and asks for no password.
        QVERIFY(initdb({QStringLiteral("--help")}, QString()).exitCode == 0);
    }

    // A database that holds tables is left alone, and the tool says so in one line.
    void existingDatabaseIsLeftAlone()
    {
        // The test database already holds the schema, so it is a filled database.
        TestDatabase database;
        const ConnectionParams server = database.serverParams();
        const QStringList arguments =
            database.isPostgres() ? serverArguments(server)
                                  : QStringList{QStringLiteral("--file"), server.databaseName};
        // A valid password is given because on PostgreSQL the tool reads it before it looks at the
        // tables; a SQLite file is refused before that.
        const Run run = initdb(arguments, QStringLiteral("1"));
        QCOMPARE(run.exitCode, 1);
        // Exactly one line on standard error.
        QCOMPARE(run.errors.count(QLatin1Char('\n')), 1);
        QVERIFY(run.errors.contains(QStringLiteral("nothing done")));
    }

    // --upgrade brings a database of an earlier version to this one, and refuses one with an
    // amount it cannot count, or of a newer version.
    void olderDatabaseIsUpgraded()
    {
        TestDatabase database;
        // Rewrites the server database as an earlier version before the tool is run.
        PreviousVersion::write(*database.openServer());
        const ConnectionParams server = database.serverParams();
        const QStringList arguments =
            (database.isPostgres() ? serverArguments(server)
                                   : QStringList{QStringLiteral("--file"), server.databaseName})
            << QStringLiteral("--upgrade");
        // An amount of 1e300 is one the upgrade cannot count, so it must refuse and name the
        // table, the document and the column.
        execSql(*database.openServer(),
                QStringLiteral("update dd_ckhzb set ljqkje=1e300 where xsdh='CK1'"));
        // No password is given, since --upgrade never reads one.
        const Run uncountable = initdb(arguments, QString());
        QCOMPARE(uncountable.exitCode, 1);
        QVERIFY2(uncountable.errors.contains(QStringLiteral("表dd_ckhzb中单据CK1的列ljqkje")),
                 qPrintable(uncountable.errors));
        // With a countable amount, the same arguments must succeed.
        execSql(*database.openServer(),
                QStringLiteral("update dd_ckhzb set ljqkje=12.585 where xsdh='CK1'"));
        const Run run = initdb(arguments, QString());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // Told what was done, as the workstation that upgrades tells its operator.
        QVERIFY2(run.output.contains(QStringLiteral("已从版本1升级到本程序的版本2：单据的金额")),
                 qPrintable(run.output));
        const auto connection = database.openServer();
        QCOMPARE(selectValue(*connection, QStringLiteral("select version from dd_schemaversion"))
                     .toInt(),
                 2);
        QCOMPARE(
            selectValue(*connection, QStringLiteral("select zjhje from dd_gysmcb where gysbh='G7'"))
                .toDouble(),
            0.5);
        // A database claiming a newer version than this one must be refused with its version
        // named.
        execSql(*connection, QStringLiteral("update dd_schemaversion set version=3"));
        const Run refused = initdb(arguments, QString());
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.errors.contains(QStringLiteral("数据库的版本为3")));
    }

    // A database whose codes fold otherwise than a UTF-8 character type folds them is refused
    // before anything is made: the character type C (ASCII letters only) by the tool, one whose
    // comparison the program cannot follow (ICU's) as the connection opens, saying what to do.
    void databaseOfAnotherCharacterTypeIsRefused_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("reason");
        QTest::newRow("C") << "lc_ctype 'C'"
                           << "has the character type C, not a UTF-8 one";
        QTest::newRow("ICU") << "locale_provider icu icu_locale 'und'"
                             << "的字符类型由ICU提供（und），它转换字母大小写时要看前后的字母";
    }
    void databaseOfAnotherCharacterTypeIsRefused()
    {
        if (qEnvironmentVariableIsEmpty("QUORIN_TEST_PGHOST"))
            QSKIP("character types are PostgreSQL's");
        QFETCH(QString, options);
        QFETCH(QString, reason);
        // A new empty database made with the row's clauses, so no tables get in the way of the
        // check.
        const ConnectionParams server = TestDatabase::emptyServer(options);
        const Run run = initdb(serverArguments(server), QStringLiteral("1"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(reason) && run.errors.contains(QStringLiteral("C.UTF-8")),
                 qPrintable(run.errors));
    }

    // The workstations' role gets the rights on every table, and a role that does not exist
    // stops the tool before anything is made.
    void workstationRoleIsGranted()
    {
        TestDatabase database;
        if (!database.isPostgres())
            QSKIP("roles are PostgreSQL's");
        const ConnectionParams server = database.serverParams();
        auto connection = database.openServer();
        // Recreating the public schema empties the copied database, so the tool will make its
        // tables here.
        execSql(*connection, QStringLiteral("drop schema public cascade"));
        execSql(*connection, QStringLiteral("create schema public"));
        const QString role =
            QStringLiteral("qt_role_") + QUuid::createUuid().toString(QUuid::Id128).left(12);

        Run run = initdb(serverArguments(server) << QStringLiteral("--grant") << role,
                         QStringLiteral("1"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains(QStringLiteral("no role")));
        // The role check comes before anything is made, so no table may exist after the refusal.
        QCOMPARE(selectValue(*connection, QStringLiteral("select count(*) from "
                                                         "information_schema.tables where "
                                                         "table_schema = 'public'"))
                     .toInt(),
                 0);

        execSql(*connection, QStringLiteral("create role ") + role);
        // The database is still empty after the refusal, so the second run passes the emptiness
        // check.
        run = initdb(serverArguments(server) << QStringLiteral("--grant") << role,
                     QStringLiteral("1"));
        // The outcome is kept before cleanup, because a failing QVERIFY returns at once and would
        // leave the role behind.
        const bool granted =
            run.exitCode == 0 &&
            selectValue(*connection,
                        QStringLiteral("select has_table_privilege(:role, 'userk', "
                                       "'select, insert, update, delete') and "
                                       "has_table_privilege(:role, 'yhqxb', 'insert')"),
                        {{QStringLiteral("role"), role}})
                .toBool();
        // The role's privileges must go before PostgreSQL lets the role be dropped.
        execSql(*connection, QStringLiteral("drop owned by ") + role);
        execSql(*connection, QStringLiteral("drop role ") + role);
        QVERIFY2(granted, qPrintable(run.errors));
    }
};

QTEST_MAIN(TestInitdb)
#include "tst_initdb.moc"
