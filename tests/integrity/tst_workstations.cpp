/*
 * Runs several integrity workstation processes at once against one test database, collects the
 * lines they print into a Journal, and then checks the stored data against it. In the first test
 * four processes do random saves, re-saves, deletes, payment slips and partner edits.
 * Invariants::check then compares stock and ledgers with the opening stock, and journalFaults
 * compares each number's net saves and deletes with what is stored. In the second test two
 * processes re-save stock-in documents with swapped goods in lockstep, each started by a "go" line
 * on standard input. The server must count no deadlocks and the workstations must report no
 * retries.
 */
#include "tests/integrity/workstations.h"
#include "tests/support/invariants.h"
#include "tests/support/sql.h"

#include "platform/db/statement.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QtTest>

// Four workstations save and delete at once on shared goods and partners; afterwards the
// database must be as if they had taken turns.
class TestWorkstations : public QObject
{
    Q_OBJECT

private:
    // What the workstations said they did. A number is drawn only while no stored record
    // holds it, so the new saves and the deletes of one number alternate whoever made them; a
    // re-save replaces only the version it loaded, so it never brings a deleted document back.
    struct Numbered
    {
        // Raised by each "saved" or "slip" line for the key; deleted is raised by "deleted" or
        // "slipdeleted". The difference must end at 0 or 1.
        int created = 0;
        int deleted = 0;
    };
    struct Journal
    {
        // Payment slips carry only a number, so they are filed under the kind "CW", the same
        // prefix the stored-records query uses.
        QHash<QString, Numbered> numbers; // by kind and number, "RK RK2612..."
        int actions = 0;
        // A QMap, so the summary lists the codes in sorted order.
        QMap<QString, int> retries; // by the database's error code
        // Whole raw lines, printed as they came if the test fails.
        QStringList refused;
        int resaved = 0;
        int stale = 0; // re-saves refused since another changed the document
        // One per "done" line; each process prints one as it ends.
        int finished = 0;
    };

    // Every non-empty line other than "retry" and "done" counts as an action, including "gone",
    // "partner" and "paymentdeleted", which update nothing else. For example "saved RK RK2612 10"
    // gives the key "RK RK2612", and "slip CW001" gives "CW CW001".
    static void read(const QByteArray &output, Journal &journal)
    {
        for (const QByteArray &raw : output.split('\n')) {
            const QStringList word = QString::fromUtf8(raw).split(QLatin1Char(' '));
            const QString what = word.value(0);
            if (what == QLatin1String("retry")) {
                ++journal.retries[word.value(1)];
                continue;
            }
            if (what == QLatin1String("done")) {
                ++journal.finished;
                continue;
            }
            // Splitting output that ends in a newline yields an empty last piece.
            if (what.isEmpty())
                continue;
            ++journal.actions;
            const QString key = what.startsWith(QLatin1String("slip"))
                                    ? QStringLiteral("CW ") + word.value(1)
                                    : word.value(1) + QLatin1Char(' ') + word.value(2);
            if (what == QLatin1String("saved") || what == QLatin1String("slip"))
                ++journal.numbers[key].created;
            else if (what == QLatin1String("resaved"))
                ++journal.resaved;
            else if (what == QLatin1String("stale"))
                ++journal.stale;
            else if (what == QLatin1String("deleted") || what == QLatin1String("slipdeleted"))
                ++journal.numbers[key].deleted;
            else if (what == QLatin1String("refused"))
                journal.refused << QString::fromUtf8(raw);
        }
    }

    // Faults of the journal against what is stored: a record reported saved and not deleted
    // since that is missing, a record stored that nobody saved, a number saved twice over.
    static QStringList journalFaults(const Journal &journal, const QSet<QString> &stored)
    {
        QStringList faults;
        // A balance of -1 or 2 means one number was drawn twice while stored, or deleted twice.
        // Otherwise a balance of 1 must be stored and a balance of 0 must not.
        for (auto it = journal.numbers.cbegin(); it != journal.numbers.cend(); ++it) {
            const Numbered &n = it.value();
            const int balance = n.created - n.deleted;
            if (balance < 0 || balance > 1) {
                faults << it.key() + QStringLiteral(" saved twice or deleted twice");
            } else if ((balance == 1) != stored.contains(it.key())) {
                faults << it.key() + (balance == 1 ? QStringLiteral(" lost")
                                                   : QStringLiteral(" deleted and still stored"));
            }
        }
        // Keys with no journal entry at all, which the loop above never visits.
        for (const QString &key : stored)
            if (!journal.numbers.contains(key))
                faults << key + QStringLiteral(" stored and never saved");
        return faults;
    }

    // Each query names its number column "k", so one reader serves every kind.
    static QSet<QString> stored(Connection &server, const QString &sql)
    {
        QSet<QString> numbers;
        Statement select(server, sql);
        select.exec();
        while (select.next())
            numbers.insert(select.text(QStringLiteral("k")));
        return numbers;
    }

private slots:
    void sharedGoodsAndPartners()
    {
        TestDatabase database;
        Workstations workstations(database);
        workstations.pristineLocal();
        const std::unique_ptr<Connection> server = database.openServer();
        // G09 and G10 have no stock row yet: the first documents of two workstations may both
        // create it.
        QHash<QString, double> opening;
        for (int i = 1; i <= 10; ++i) {
            // Width 2 with '0' fill gives codes G01 to G10.
            const QString code = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
            execSql(*server, QStringLiteral("insert into dd_spmcb(spbh,spmc) values(:c,:n)"),
                    {{"c", code}, {"n", QStringLiteral("物料") + code}});
            // Only G01 to G08 get a stock row of 100. The opening hash holds just those and is
            // what Invariants::check measures the final stock against.
            if (i <= 8) {
                opening.insert(code, 100);
                execSql(*server, QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:c,100)"),
                        {{"c", code}});
            }
        }
        // Three suppliers, customers and employees, matching the partner lists the workstations
        // pick from, all with a zero opening balance.
        for (int i = 1; i <= 3; ++i) {
            const QString n = QString::number(i);
            execSql(*server,
                    QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje) values(:c,:n,0)"),
                    {{"c", "S" + n}, {"n", "名称S" + n}});
            execSql(*server,
                    QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values(:c,:n,0)"),
                    {{"c", "C" + n}, {"n", "名称C" + n}});
            execSql(*server, QStringLiteral("insert into dd_ywyb(bh,xm) values(:c,:n)"),
                    {{"c", "E" + n}, {"n", "员工" + n}});
        }

        // Two workstations log in under the same operator ID and so draw the same numbers.
        const std::pair<const char *, const char *> operators[] = {
            {"101", "甲"}, {"102", "乙"}, {"103", "丙"}, {"103", "丁"}};
        std::vector<std::unique_ptr<QProcess>> processes;
        // Incremented before each use, so the processes get seeds 21 to 24 and follow different
        // random action sequences.
        quint32 seed = 20;
        for (const auto &[id, name] : operators) {
            processes.push_back(std::make_unique<QProcess>());
            ++seed;
            // Each runs until 100 actions are done or 120 seconds have passed, whichever comes
            // first.
            workstations.start(*processes.back(), QStringLiteral("actions"), QString::number(seed),
                               QString::fromUtf8(id), QString::fromUtf8(name), seed,
                               {QStringLiteral("actions=100"), QStringLiteral("seconds=120")});
        }
        // While they run, the sessions waiting for a lock are sampled every 50 ms.
        int samples = 0;
        int waitingSamples = 0;
        int mostWaiting = 0;
        // One clock for all the waits, so sampling ends after 180 seconds in total. A process
        // still running after that fails the NotRunning check below.
        QElapsedTimer clock;
        clock.start();
        for (const auto &process : processes) {
            // The 50 ms timeout of waitForFinished is the sampling tick. On SQLite the loop only
            // waits.
            while (!process->waitForFinished(50) && clock.elapsed() < 180000) {
                if (!database.isPostgres())
                    continue;
                // Counts the distinct server sessions of this database that hold an ungranted lock
                // request.
                const int waiting =
                    selectValue(*server,
                                QStringLiteral("select count(distinct l.pid) from pg_locks l join "
                                               "pg_stat_activity a on a.pid=l.pid where not "
                                               "l.granted and a.datname=current_database()"))
                        .toInt();
                ++samples;
                // The bool adds 1 when at least one session was waiting.
                waitingSamples += waiting > 0;
                mostWaiting = std::max(mostWaiting, waiting);
            }
        }
        Journal journal;
        for (const auto &process : processes) {
            QVERIFY(process->state() == QProcess::NotRunning);
            const QByteArray errors = process->readAllStandardError();
            // Standard error is read first so it can be shown if the exit check fails.
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     errors.constData());
            read(process->readAllStandardOutput(), journal);
        }
        QCOMPARE(journal.finished, 4);
        // Any exception a workstation caught during an action fails the test.
        QVERIFY2(journal.refused.isEmpty(), qPrintable(journal.refused.join(QLatin1Char('\n'))));

        const Invariants::Result result = Invariants::check(*server, opening);
        QVERIFY2(result.holds(), qPrintable(result.faults.join(QLatin1Char('\n'))));

        QSet<QString> there;
        // Stock-in and sales rows marked sfqc='Y' are partner opening documents, which the
        // workstations never pick, so they are left out. Only dd_hkb rows with an empty qkdh count
        // as slips, the same test deleteSlip uses for a free slip.
        const std::pair<QString, QString> kinds[] = {
            {QStringLiteral("RK"),
             QStringLiteral("select ddbh as k from dd_rkhzb where coalesce(sfqc,'')<>'Y'")},
            {QStringLiteral("CK"),
             QStringLiteral("select xsdh as k from dd_ckhzb where coalesce(sfqc,'')<>'Y'")},
            {QStringLiteral("LL"), QStringLiteral("select xsdh as k from dd_ckhzbll")},
            {QStringLiteral("CW"), QStringLiteral("select zddh as k from dd_hkb where qkdh=''")}};
        // Keys are built as "kind number", the same form the journal uses.
        for (const auto &[kind, sql] : kinds)
            for (const QString &number : stored(*server, sql))
                there.insert(kind + QLatin1Char(' ') + number);
        const QStringList faults = journalFaults(journal, there);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        int deadlocks = 0;
        // Here the deadlock count is only reported, not asserted.
        if (database.isPostgres())
            deadlocks = selectValue(*server, QStringLiteral("select deadlocks from "
                                                            "pg_stat_database where datname="
                                                            "current_database()"))
                            .toInt();
        QStringList retries;
        for (auto it = journal.retries.cbegin(); it != journal.retries.cend(); ++it)
            retries << QStringLiteral("%1 on %2").arg(it.value()).arg(it.key());
        qInfo("%s: %d actions, %d re-saves and %d refused as stale, conflicts retried: %s (%d "
              "deadlocks counted by the server), %d refused, lock waits in %d of %d samples (at "
              "most %d sessions waiting), %d invariant checks passed",
              database.isPostgres() ? "PostgreSQL" : "SQLite", journal.actions, journal.resaved,
              journal.stale,
              retries.isEmpty() ? "none" : qPrintable(retries.join(QStringLiteral(", "))),
              deadlocks, int(journal.refused.size()), waitingSamples, samples, mostWaiting,
              result.checks);
    }

    // Two re-saves that swap goods (P: G02,G04 -> G01,G03 while Q: G01,G03 -> G02,G04, and back)
    // start together round after round: stock rows locked in one order never deadlock.
    void crosswiseResaves()
    {
        TestDatabase database;
        // Only PostgreSQL locks single stock rows, and the cross-order locking under test needs
        // that.
        if (!database.isPostgres())
            QSKIP("SQLite has one write lock for the whole file");
        Workstations workstations(database);
        workstations.pristineLocal();
        const std::unique_ptr<Connection> server = database.openServer();
        QHash<QString, double> opening;
        for (const char *code : {"G01", "G02", "G03", "G04"}) {
            execSql(*server, QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:c,100)"),
                    {{"c", QString::fromLatin1(code)}});
            opening.insert(QString::fromLatin1(code), 100);
        }
        for (const char *code : {"S1", "S2"})
            execSql(*server, QStringLiteral("insert into dd_gysmcb(gysbh,gysmc) values(:c,:c)"),
                    {{"c", QString::fromLatin1(code)}});
        // pg_stat_clear_snapshot discards the statistics snapshot cached in the session, so the
        // second read sees counts flushed since the first.
        const auto deadlocks = [&] {
            execSql(*server, QStringLiteral("select pg_stat_clear_snapshot()"));
            return selectValue(*server, QStringLiteral("select deadlocks from pg_stat_database "
                                                       "where datname=current_database()"))
                .toInt();
        };
        // Only the rise from this baseline is checked.
        const int before = deadlocks();

        // Each goods list is split in half into goods and other: S1 starts with G02,G04 and S2
        // with G01,G03. Each round they take the other's goods, so both touch the same four stock
        // rows at once.
        const std::pair<const char *, const char *> documents[] = {{"S1", "G02,G04,G01,G03"},
                                                                   {"S2", "G01,G03,G02,G04"}};
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const auto &[partner, goods] : documents) {
            const QStringList sets = QString::fromLatin1(goods).split(QLatin1Char(','));
            processes.push_back(std::make_unique<QProcess>());
            // The operator IDs are "101" and "102", built from the vector's size after push_back.
            workstations.start(
                *processes.back(), QStringLiteral("crosswise"), QString::fromLatin1(partner),
                QStringLiteral("10") + QString::number(processes.size()), QStringLiteral("甲"), 1,
                {QStringLiteral("partner=") + QString::fromLatin1(partner),
                 QStringLiteral("goods=") + sets.mid(0, 2).join(QLatin1Char(',')),
                 QStringLiteral("other=") + sets.mid(2).join(QLatin1Char(','))});
        }
        // Each waits for its next save reported, noting the conflicts it retried on the way.
        QStringList retries;
        // Returns true on the next "saved RK" or "resaved RK" line, skipping and collecting
        // "retry" lines. It returns false if no full line arrives within 60 seconds, or if the
        // line is anything else.
        const auto awaitSaved = [&](QProcess &process) {
            for (;;) {
                while (!process.canReadLine())
                    if (!process.waitForReadyRead(60000))
                        return false;
                const QByteArray line = process.readLine().trimmed();
                if (!line.startsWith("retry"))
                    return line.contains(" RK ");
                retries << QString::fromUtf8(line);
            }
        };
        // Waits for the first save of each before any round begins.
        for (const auto &process : processes)
            QVERIFY2(awaitSaved(*process), process->readAllStandardError().constData());
        constexpr int Rounds = 40;
        for (int round = 0; round < Rounds; ++round) {
            // Both get "go" before the test waits on either, so their re-saves run at the same
            // time.
            for (const auto &process : processes) {
                process->write("go\n");
                QVERIFY(process->waitForBytesWritten(60000));
            }
            for (const auto &process : processes)
                QVERIFY2(awaitSaved(*process), process->readAllStandardError().constData());
        }
        for (const auto &process : processes) {
            // Closing standard input ends the workstation's read loop, so it forces a statistics
            // flush and prints "done".
            process->closeWriteChannel();
            QVERIFY(process->waitForFinished(60000));
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                     process->readAllStandardError().constData());
            // Every save line has been consumed by now, so "done" must be the only output left.
            QCOMPARE(process->readAllStandardOutput().trimmed(), QByteArray("done"));
        }
        const int after = deadlocks();
        qInfo("%d rounds: %d deadlocks counted by the server, retries: %s", Rounds, after - before,
              retries.isEmpty() ? "none" : qPrintable(retries.join(QStringLiteral(", "))));
        // Locking in one order must make even a retried conflict unnecessary, so both counts must
        // be zero.
        QCOMPARE(after - before, 0);
        QVERIFY2(retries.isEmpty(), qPrintable(retries.join(QStringLiteral(", "))));
        // After 80 re-saves the stock of G01 to G04 must still match the opening 100 adjusted by
        // the stored documents.
        const Invariants::Result result = Invariants::check(*server, opening);
        QVERIFY2(result.holds(), qPrintable(result.faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
