// A server database of an earlier version opened through the login: brought to this version
// once, all of it or nothing, while other workstations wait; one of a newer or unknown version
// refused and left as it is.
#include "core/Global.h"
#include "core/databaseupgrade.h"
#include "core/dbware.h"
#include "operators/login.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "schema/schemaversion.h"
#include "stockin/rkgl.h"
#include "tests/support/adminlogin.h"
#include "tests/support/mainframefixture.h"
#include "tests/support/namedwidget.h"
#include "tests/support/previousversion.h"
#include "tests/support/sql.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QtTest>

class TestOlderDatabase : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainFrameFixture> m_program;

    QString serverFile() const { return m_program->database().serverParams().databaseName; }
    QString copyAside() const { return serverFile() + QStringLiteral(".v1.bak"); }
    bool sqlite() const { return !m_program->database().isPostgres(); }

    // Everything an upgrade may change, the declarations of the tables included.
    QString state()
    {
        const auto server = m_program->database().openServer();
        QString declared;
        if (sqlite())
            declared = selectValue(*server, QStringLiteral("select group_concat(sql) from "
                                                           "sqlite_master where type='table'"))
                           .toString();
        return PreviousVersion::snapshot(*server) + declared;
    }

    QVariant value(const QString &sql) { return m_program->serverValue(sql); }

private slots:
    void init()
    {
        m_program = std::make_unique<MainFrameFixture>(false);
        const auto server = m_program->database().openServer();
        PreviousVersion::write(*server);
    }

    void cleanup() { m_program.reset(); }

    void upgradedOnceAtLogin()
    {
        QCOMPARE(AdminLogin(Formmain), int(QDialog::Accepted));
        QCOMPARE(m_program->script.texts(), QStringList());
        QCOMPARE(value(QStringLiteral("select version from dd_schemaversion")).toInt(),
                 Schema::CurrentVersion);
        if (sqlite()) {
            // The copy is the file as it was.
            QVERIFY(QFile::exists(copyAside()));
            Connection copy;
            ConnectionParams params = m_program->database().serverParams();
            params.databaseName = copyAside();
            copy.setParams(params);
            QVERIFY(copy.open());
            QCOMPARE(selectValue(copy, QStringLiteral("select count(*) from sqlite_master where "
                                                      "name='dd_schemaversion'"))
                         .toInt(),
                     0);
            QCOMPARE(selectValue(copy, QStringLiteral("select je from dd_rkhzb where "
                                                      "ddbh='RK1'"))
                         .toDouble(),
                     0.245);
        }

        // Totals, payments and openings in the cents they count for; lines keep their
        // precision; the partners' totals and the debts on their documents counted from them.
        const std::pair<const char *, double> stored[] = {
            {"select je from dd_rkhzb where ddbh='RK1'", 0.25},
            {"select ljqkje from dd_rkhzb where ddbh='RK2'", 0.5},
            {"select je from dd_rkmxb where ddbh='RK1'", 0.245},
            {"select zjhje from dd_gysmcb where gysbh='G7'", 0.5},
            {"select je from dd_ckhzb where xsdh='CK0'", 12.35},
            {"select yqqzje from dd_ckhzb where xsdh='CK1'", 12.34},
            {"select ljqkje from dd_ckhzb where xsdh='CK2'", 12.84},
            {"select hkje from dd_hkb where zddh='SK1'", 0.01},
            {"select qcqkje from dd_khmcb where khbh='K7'", 12.35},
            {"select zxsje from dd_khmcb where khbh='K7'", 0.5},
            {"select zskje from dd_khmcb where khbh='K7'", 0.01},
            {"select qcqkje from dd_khmcb where khbh='K8'", 0.01},
            {"select qcqkje from dd_khmcb where khbh='K9'", 2.68}};
        for (const auto &[sql, expected] : stored)
            QVERIFY2(value(QString::fromLatin1(sql)).toDouble() == expected, sql);

        // Dates read as dates, and the list shows them as a fresh file's.
        Dataset drq(dbhouse->adoconn, QStringLiteral("drq"));
        drq.setSql(QStringLiteral("select drq from dd_rkhzb where ddbh='RK1'"));
        drq.open();
        QCOMPARE(drq.field(QStringLiteral("drq")).value().typeId(), int(QMetaType::QDateTime));
        Formrkgl = new TFormrkgl;
        Formrkgl->headers()->first();
        GridModel *model =
            NamedWidget::find<ListGrid>(Formrkgl, QStringLiteral("dbgrid3"))->model();
        QCOMPARE(model->text(0, model->columnOf(QStringLiteral("drq"))),
                 ValueText::date(QDate::currentDate()));
        delete Formrkgl;

        // Opened again, nothing changes and nothing is copied.
        QFile::remove(copyAside());
        const QString upgraded = state();
        QCOMPARE(AdminLogin(Formmain), int(QDialog::Accepted));
        QCOMPARE(state(), upgraded);
        QVERIFY(!QFile::exists(copyAside()));
    }

    void refusedUntouched_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer") << "insert into dd_schemaversion(version) values(3)"
                               << "数据库的版本为3，本程序的版本为2：数据库来自较新的程序，本程序"
                                  "不能使用它，数据库未作任何改动。";
        QTest::newRow("none readable") << ""
                                       << "数据库的版本无法识别，本程序的版本为2：本程序不能使用"
                                          "它，数据库未作任何改动。";
    }
    void refusedUntouched()
    {
        QFETCH(QString, record);
        QFETCH(QString, message);
        m_program->serverExec(QStringLiteral("create table dd_schemaversion (version integer "
                                             "not null)"));
        if (!record.isEmpty())
            m_program->serverExec(record);
        const QString before = state();
        QCOMPARE(AdminLogin(Formmain), int(QDialog::Rejected));
        QCOMPARE(m_program->script.texts(), QStringList{message});
        QVERIFY(!LoggedIn);
        QCOMPARE(state(), before);
        QVERIFY(!QFile::exists(copyAside()));
    }

    // The work file of an earlier version is brought to this one when the program starts.
    void workFileUpgradedAtStart()
    {
        const QString file = m_program->database().localParams().databaseName;
        PreviousVersion::declare(*m_program->database().openLocal());
        Formmain->show();
        QCOMPARE(m_program->script.texts(), QStringList());
        QVERIFY(QFile::exists(file + QStringLiteral(".v1.bak")));
        const auto local = m_program->database().openLocal();
        QCOMPARE(
            selectValue(*local, QStringLiteral("select version from dd_schemaversion")).toInt(),
            Schema::CurrentVersion);
        QVERIFY(selectValue(*local, QStringLiteral("select sql from sqlite_master where "
                                                   "name='dd_rkmxbls'"))
                    .toString()
                    .contains(QLatin1String("drq datetime text")));
    }

    // A workstations' role that may not make tables, as the set-up command makes it, is told to
    // run the set-up command, and nothing changes.
    void roleWithoutRightsIsToldToRunTheSetUp()
    {
        if (sqlite())
            QSKIP("roles are PostgreSQL's");
        const QString role =
            QStringLiteral("qt_ws_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        m_program->serverExec(QStringLiteral("create role %1 login").arg(role));
        m_program->serverExec(QStringLiteral("revoke create on schema public from public"));
        m_program->serverExec(
            QStringLiteral("grant select, insert, update, delete on all tables in schema public "
                           "to %1")
                .arg(role));
        m_program->serverExec(
            QStringLiteral("grant usage, select on all sequences in schema public to %1")
                .arg(role));
        const QString before = state();
        GlobalSettings->str_dbuser = role;
        const int result = AdminLogin(Formmain);
        m_program->serverExec(QStringLiteral("drop owned by ") + role);
        m_program->serverExec(QStringLiteral("drop role ") + role);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(m_program->script.lastText().endsWith(
            QStringLiteral("请在服务器上再运行一次 scripts/setup-server，由数据库的所有者升级。")));
        QCOMPARE(state(), before);
    }

    // The second workstation waits, saying so, until the first one's work is done.
    void waitsForTheUpgradingWorkstation()
    {
        if (sqlite())
            QSKIP("the advisory lock is PostgreSQL's");
        const auto other = m_program->database().openServer();
        auto held = std::make_unique<Transaction>(*other);
        Statement(*other,
                  QStringLiteral("select pg_advisory_xact_lock(%1)").arg(DatabaseUpgrade::LockKey))
            .exec();
        QString shownWhileWaiting;
        const int result = AdminLogin(Formmain, [&](Tloginfm &dialog) {
            dbhouse->adoconn->setStatementObserver([&](const QString &sql) {
                if (sql.contains(QLatin1String("pg_advisory_xact_lock")) && held) {
                    shownWhileWaiting = dialog.lts->text();
                    held.reset(); // the other workstation is done
                }
            });
        });
        dbhouse->adoconn->setStatementObserver({});
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(shownWhileWaiting, DatabaseUpgrade::waitingText());
        QCOMPARE(value(QStringLiteral("select version from dd_schemaversion")).toInt(),
                 Schema::CurrentVersion);
    }
};

QTEST_MAIN(TestOlderDatabase)
#include "tst_olderdatabase.moc"
