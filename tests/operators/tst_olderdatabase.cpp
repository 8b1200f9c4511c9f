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
#include "platform/os/filelock.h"
#include "schema/schemaversion.h"
#include "stockin/rkgl.h"
#include "tests/support/adminlogin.h"
#include "tests/support/mainframefixture.h"
#include "tests/support/namedwidget.h"
#include "tests/support/previousversion.h"
#include "tests/support/sql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <QtTest>

// The text a label showed each time it was drawn; goes with the label.
class PaintedTexts : public QObject
{
public:
    PaintedTexts(QLabel *label, QStringList &texts) : QObject(label), m_label(label), m_texts(texts)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            m_texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
    QStringList &m_texts;
};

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

    QByteArray fileBytes()
    {
        QFile file(serverFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every money figure of every table that is not whole cents, as "table.column"; line amounts
    // and stock values keep their precision.
    QStringList finerThanCents()
    {
        const auto server = m_program->database().openServer();
        Statement columns(*server, sqlite() ? QStringLiteral("select m.name,p.name from "
                                                             "sqlite_master m,pragma_table_info("
                                                             "m.name) p where m.type='table'")
                                            : QStringLiteral("select table_name,column_name from "
                                                             "information_schema.columns where "
                                                             "table_schema=current_schema()"));
        columns.exec();
        QStringList finer;
        while (columns.next()) {
            const QString table = columns.text(0);
            const QString column = columns.text(1);
            if (!column.endsWith(QLatin1String("je")) || table.contains(QLatin1String("mx")) ||
                table == QLatin1String("dd_kcb"))
                continue;
            if (selectValue(*server, QStringLiteral("select count(*) from %1 where "
                                                    "abs(%2*100-round(%2*100))>1e-6")
                                         .arg(table, column))
                    .toInt() > 0)
                finer << table + QLatin1Char('.') + column;
        }
        return finer;
    }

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
        // Told once what was done, and where the file as it was is kept.
        const QString done =
            QStringLiteral("已从版本1升级到本程序的版本2：单据的金额、收付款和欠款及期初欠款已按分"
                           "存放，往来单位的合计和单据上的欠款已重新计算。");
        QCOMPARE(m_program->script.texts(),
                 QStringList{sqlite()
                                 ? QStringLiteral("数据库") + done +
                                       QStringLiteral("\n升级前的文件已复制为：\n") + copyAside()
                                 : QStringLiteral("服务器上的数据库 %1 ")
                                           .arg(m_program->database().serverParams().databaseName) +
                                       done});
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
            {"select ljqkje from dd_rkhzb where ddbh='RK1'", 0.25},
            {"select yqqzje from dd_rkhzb where ddbh='RK2'", 0.25},
            {"select ljqkje from dd_rkhzb where ddbh='RK2'", 0.5},
            {"select je from dd_rkmxb where ddbh='RK1'", 0.245},
            {"select zjhje from dd_gysmcb where gysbh='G7'", 0.5},
            {"select je from dd_ckhzb where xsdh='CK0'", 12.35},
            {"select yqqzje from dd_ckhzb where xsdh='CK1'", 12.34},
            {"select ljqkje from dd_ckhzb where xsdh='CK1'", 12.59},
            {"select yqqzje from dd_ckhzb where xsdh='CK2'", 12.59},
            {"select ljqkje from dd_ckhzb where xsdh='CK2'", 12.84},
            {"select hkje from dd_hkb where zddh='SK1'", 0.01},
            {"select qcqkje from dd_khmcb where khbh='K7'", 12.35},
            {"select zxsje from dd_khmcb where khbh='K7'", 0.5},
            {"select zskje from dd_khmcb where khbh='K7'", 0.01},
            {"select qcqkje from dd_khmcb where khbh='K8'", 0.01},
            {"select qcqkje from dd_khmcb where khbh='K9'", 2.68}};
        for (const auto &[sql, expected] : stored)
            QVERIFY2(value(QString::fromLatin1(sql)).toDouble() == expected, sql);
        QCOMPARE(finerThanCents(), QStringList());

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

        // Opened again, nothing changes, nothing is copied and nothing is said.
        QFile::remove(copyAside());
        const QString upgraded = state();
        m_program->script.shown.clear();
        QCOMPARE(AdminLogin(Formmain), int(QDialog::Accepted));
        QCOMPARE(state(), upgraded);
        QVERIFY(!QFile::exists(copyAside()));
        QCOMPARE(m_program->script.texts(), QStringList());
    }

    // The workstation that upgrades says so on the screen before the work begins; on SQLite it
    // holds the lock file that tells the others to wait for as long as the work lasts.
    void upgradingWorkstationSaysSo()
    {
        QStringList painted;
        std::optional<QStringList> paintedAtFirstWrite;
        bool lockedAtFirstWrite = false;
        const QString lockFile = DatabaseUpgrade::lockFile(serverFile());
        static const QRegularExpression write(QStringLiteral("^(create|insert|update|delete) "),
                                              QRegularExpression::CaseInsensitiveOption);
        const int result = AdminLogin(Formmain, [&](Tloginfm &dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            new PaintedTexts(dialog.lts, painted);
            dbhouse->adoconn->setStatementObserver([&](const QString &sql) {
                if (!paintedAtFirstWrite && write.match(sql).hasMatch()) {
                    paintedAtFirstWrite = painted;
                    lockedAtFirstWrite = FileLock::isHeld(lockFile);
                }
            });
        });
        dbhouse->adoconn->setStatementObserver({});
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(paintedAtFirstWrite);
        QVERIFY2(paintedAtFirstWrite->contains(DatabaseUpgrade::waitingText()),
                 qPrintable(paintedAtFirstWrite->join(QLatin1Char('|'))));
        QCOMPARE(lockedAtFirstWrite, sqlite());
        QVERIFY(!FileLock::isHeld(lockFile));
    }

    // Nothing is read as what it is not: a version that is no whole number, or an amount that
    // has no cents, stops the upgrade before anything changes.
    void refusedUntouched_data()
    {
        // "{inf}" is the database's infinity; "{decimal}" PostgreSQL's numeric, SQLite's text.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<bool>("onPostgres");
        QTest::addColumn<QString>("message");
        const QString versionTable = QStringLiteral("create table dd_schemaversion (version %1)");
        // An unknown version is named as the database records it.
        const QString unknown =
            QStringLiteral("数据库记录的版本“%"
                           "1”无法识别，本程序的版本为2：本程序不能使用它，数据库未作任何改动。");
        const QString failed =
            QStringLiteral("数据库从版本1升级到版本2没有成功，数据库未作任何改动：\n");
        const QString noCents =
            QStringLiteral("不是能按分计算的金额（应为有限的数，绝对值小于10^12），请先改正。");
        QTest::newRow("newer") << QStringList{versionTable.arg(QStringLiteral("integer not null")),
                                              QStringLiteral("insert into dd_schemaversion("
                                                             "version) values(3)")}
                               << true
                               << "数据库的版本为3，本程序的版本为2：数据库来自较新的程序，本程序"
                                  "不能使用它，数据库未作任何改动。";
        QTest::newRow("none readable")
            << QStringList{versionTable.arg(QStringLiteral("integer not null"))} << true
            << "数据库的版本表中没有版本，本程序的版本为2：本程序不能使用它，数据库未作任何改动。";
        // A fraction, however near a whole number, or a number too large for a version; a
        // "{decimal}" column keeps every digit as written (SQLite's numeric would store a double).
        const std::pair<const char *, const char *> notVersions[] = {
            {"numeric", "1.5"},
            {"numeric", "4294967298"},
            {"{decimal}", "1.99999999999999999"},
            {"{decimal}", "2.000000000000000001"}};
        for (const auto &[type, version] : notVersions)
            QTest::newRow(version) << QStringList{versionTable.arg(QLatin1String(type)),
                                                  QStringLiteral("insert into dd_schemaversion("
                                                                 "version) values('%1')")
                                                      .arg(QLatin1String(version))}
                                   << true << unknown.arg(QLatin1String(version));
        QTest::newRow("version as text")
            << QStringList{versionTable.arg(QStringLiteral("text")),
                           QStringLiteral("insert into dd_schemaversion(version) values('2a')")}
            << true << unknown.arg(QStringLiteral("2a"));
        QTest::newRow("two versions")
            << QStringList{versionTable.arg(QStringLiteral("integer")),
                           QStringLiteral("insert into dd_schemaversion(version) values(1)"),
                           QStringLiteral("insert into dd_schemaversion(version) values(2)")}
            << true << unknown.arg(QStringLiteral("1、2"));
        QTest::newRow("text amount")
            << QStringList{QStringLiteral("update dd_rkhzb set je='abc' where ddbh='RK2'")} << false
            << failed + QStringLiteral("表dd_rkhzb中单据RK2的列je") + noCents;
        QTest::newRow("huge debt")
            << QStringList{QStringLiteral("update dd_ckhzb set ljqkje=1e300 where xsdh='CK1'")}
            << true << failed + QStringLiteral("表dd_ckhzb中单据CK1的列ljqkje") + noCents;
        QTest::newRow("infinite opening")
            << QStringList{QStringLiteral("update dd_khmcb set qcqkje={inf} where khbh='K8'")}
            << true << failed + QStringLiteral("表dd_khmcb中往来单位K8的列qcqkje") + noCents;
        // The advice first, the database's own words under it.
        QTest::newRow("missing amount column")
            << QStringList{QStringLiteral("alter table dd_rkhzb drop column yfkje")} << true
            << failed +
                   QStringLiteral("表dd_rkhzb缺少金额列yfkje，不是本程序较早的版本所建的表，请先"
                                  "补上这些列。\n（数据库：{missing}）");
        QTest::newRow("payment at the bound")
            << QStringList{QStringLiteral("update dd_hkb set hkje=-1e12 where zddh='SK1'")} << true
            << failed + QStringLiteral("表dd_hkb中收付款单SK1的列hkje") + noCents;
    }
    void refusedUntouched()
    {
        QFETCH(QStringList, setup);
        QFETCH(bool, onPostgres);
        QFETCH(QString, message);
        message.replace(QLatin1String("{missing}"), sqlite()
                                                        ? QLatin1String("no such column: yfkje")
                                                        : QLatin1String("column \"yfkje\" does "
                                                                        "not exist"));
        if (!sqlite() && !onPostgres)
            QSKIP("PostgreSQL stores no such value");
        for (const QString &sql : setup)
            m_program->serverExec(
                QString(sql)
                    .replace(QLatin1String("{inf}"),
                             sqlite() ? QLatin1String("9e999") : QLatin1String("'Infinity'"))
                    .replace(QLatin1String("{decimal}"),
                             sqlite() ? QLatin1String("text") : QLatin1String("numeric")));
        const QString before = state();
        const QByteArray bytes = fileBytes();
        QCOMPARE(AdminLogin(Formmain), int(QDialog::Rejected));
        QCOMPARE(m_program->script.texts(), QStringList{message});
        QVERIFY(!LoggedIn);
        QCOMPARE(state(), before);
        QVERIFY(!QFile::exists(copyAside()));
        if (sqlite())
            QVERIFY(fileBytes() == bytes);
    }

    // The work file of an earlier version is brought to this one when the program starts.
    void workFileUpgradedAtStart()
    {
        const QString file = m_program->database().localParams().databaseName;
        PreviousVersion::declare(*m_program->database().openLocal());
        Formmain->show();
        QCOMPARE(m_program->script.texts(), QStringList());
        QVERIFY(QFile::exists(file + QStringLiteral(".v1.bak")));
        // Told before the login, once.
        m_program->script.runModal = [](QDialog *dialog) { return dialog->result(); };
        Formmain->Timer3Timer();
        QCOMPARE(
            m_program->script.texts(),
            QStringList{QStringLiteral("本机工作文件已从版本1升级到本程序的版本2。\n升级前的文件"
                                       "已复制为：\n") +
                        file + QStringLiteral(".v1.bak")});
        delete Formmain;
        Formmain = new TFormmain;
        Formmain->Timer3->stop();
        Formmain->show();
        m_program->script.shown.clear();
        Formmain->Timer3Timer();
        QCOMPARE(m_program->script.texts(), QStringList());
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
    // run the set-up command before any work, and nothing changes.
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
        QStringList ran;
        const int result = AdminLogin(Formmain, [&ran](Tloginfm &) {
            dbhouse->adoconn->setStatementObserver([&ran](const QString &sql) { ran << sql; });
        });
        dbhouse->adoconn->setStatementObserver({});
        m_program->serverExec(QStringLiteral("drop owned by ") + role);
        m_program->serverExec(QStringLiteral("drop role ") + role);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_program->script.texts(),
                 QStringList{QStringLiteral("数据库从版本1升级到版本2没有成功，数据库未作任何改动"
                                            "：\n数据库用户“%1”没有在数据库中建表的权限。\n请在"
                                            "服务器上再运行一次 scripts/setup-server，由数据库的"
                                            "所有者升级。")
                                 .arg(role)});
        QCOMPARE(state(), before);
        // Refused before the work: neither the upgrade's lock nor a look at the amounts.
        const QStringList work =
            ran.filter(QRegularExpression(QStringLiteral("advisory|cents|1e12")));
        QVERIFY2(work.isEmpty(), qPrintable(work.join(QLatin1Char('\n'))));
    }

    // An upgrader whose session the server ended (its workstation hung) while another one
    // upgraded reads what the database holds when it comes back, and goes on without a word.
    void lateUpgraderReadsTheRealState()
    {
        if (sqlite())
            QSKIP("sessions are PostgreSQL's");
        const auto other = m_program->database().openServer();
        bool cut = false;
        const int result = AdminLogin(Formmain, [&](Tloginfm &) {
            dbhouse->adoconn->setStatementObserver([&](const QString &sql) {
                if (cut || !sql.startsWith(QLatin1String("create ")))
                    return;
                cut = true;
                execSql(*other, QStringLiteral("select pg_terminate_backend(pid) from pg_locks "
                                               "where locktype='advisory' and database=(select "
                                               "oid from pg_database where "
                                               "datname=current_database())"));
                Transaction upgraded(*other);
                execSql(*other, QStringLiteral("select pg_advisory_xact_lock(%1)")
                                    .arg(DatabaseUpgrade::LockKey));
                execSql(*other, QStringLiteral("create table dd_schemaversion (version integer)"));
                execSql(*other, QStringLiteral("insert into dd_schemaversion values(2)"));
                upgraded.commit();
            });
        });
        dbhouse->adoconn->setStatementObserver({});
        QVERIFY(cut);
        QCOMPARE(m_program->script.texts(), QStringList());
        QCOMPARE(result, int(QDialog::Accepted));
    }

    // The second workstation waits, saying so, while the first one works: on PostgreSQL behind
    // the upgrade's lock, on SQLite behind the file's write lock, or behind the lock file once
    // the upgrade keeps every other connection out of the file (`keptOut`). It stays responsive:
    // the operator may give up, also once told that the wait lasts (`lasting`), and nothing is
    // changed; or it goes on once the first one let go.
    void waitsForTheUpgradingWorkstation_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::addColumn<bool>("keptOut");
        QTest::addColumn<bool>("lasting");
        QTest::newRow("the other one lets go") << false << false << false;
        QTest::newRow("the operator gives up") << true << false << false;
        QTest::newRow("kept out of the file, the other one lets go") << false << true << false;
        QTest::newRow("kept out of the file, the operator gives up a lasting wait")
            << true << true << true;
    }
    void waitsForTheUpgradingWorkstation()
    {
        QFETCH(bool, giveUp);
        QFETCH(bool, keptOut);
        QFETCH(bool, lasting);
        if (keptOut && !sqlite())
            QSKIP("only an embedded file keeps the others out while it is upgraded");
        const QString before = state();
        const auto other = m_program->database().openServer();
        // As the upgrading workstation holds them once its writes reach the file: the lock file
        // and the file's exclusive lock.
        std::unique_ptr<FileLock> lockFile;
        if (keptOut) {
            lockFile = std::make_unique<FileLock>(DatabaseUpgrade::lockFile(serverFile()));
            QCOMPARE(lockFile->tryLock(), FileLock::Result::Taken);
            execSql(*other, QStringLiteral("begin exclusive"));
        }
        std::unique_ptr<Transaction> held;
        if (!keptOut)
            held = std::make_unique<Transaction>(*other);
        const auto letGo = [&] {
            if (lockFile)
                execSql(*other, QStringLiteral("rollback"));
            lockFile.reset();
            held.reset();
        };
        if (!sqlite())
            Statement(
                *other,
                QStringLiteral("select pg_advisory_xact_lock(%1)").arg(DatabaseUpgrade::LockKey))
                .exec();
        const QString waitFor =
            lasting ? DatabaseUpgrade::stillWaitingText() : DatabaseUpgrade::waitingText();
        QString shownWhileWaiting;
        QElapsedTimer clicked;
        qint64 toldAfter = -1;
        QTimer watch;
        const int result = AdminLogin(Formmain, [&](Tloginfm &dialog) {
            clicked.start();
            QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
                if (toldAfter < 0 && dialog.lts->text() == DatabaseUpgrade::waitingText())
                    toldAfter = clicked.elapsed();
                if (!dialog.lts->text().startsWith(waitFor) || !(held || lockFile))
                    return;
                shownWhileWaiting = dialog.lts->text();
                if (giveUp)
                    QTest::mouseClick(dialog.spSkinButton1, Qt::LeftButton);
                else
                    letGo(); // the other workstation is done
            });
            watch.start(20);
        });
        watch.stop();
        // Told at once, not after the file's ordinary lock bound.
        QVERIFY2(toldAfter >= 0 && toldAfter < 5000, qPrintable(QString::number(toldAfter)));
        QCOMPARE(shownWhileWaiting,
                 lasting ? waitFor + QStringLiteral("按“退出”可放弃登录。") : waitFor);
        if (giveUp) {
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(m_program->script.texts(), QStringList{DatabaseUpgrade::gaveUpText()});
            QVERIFY(!LoggedIn);
            letGo();
            QCOMPARE(state(), before);
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(value(QStringLiteral("select version from dd_schemaversion")).toInt(),
                 Schema::CurrentVersion);
        // The work was this workstation's once the other let go: it tells what it did.
        const QStringList told = m_program->script.texts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("已从版本1升级到本程序的版本2")),
                 qPrintable(told.first()));
    }
};

QTEST_MAIN(TestOlderDatabase)
#include "tst_olderdatabase.moc"
