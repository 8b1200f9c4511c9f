/*
 * Tests EnsureStockRow, which creates the stock row in dd_kcb for a goods code only when none
 * exists yet, and returns whether it inserted one. The first test checks that the first creator's
 * fields stay and that a second call, with the code in another letter case, adds nothing. The
 * second test runs two connections at once, the first holding an open transaction. It reads
 * PostgreSQL's pg_locks view to confirm that the second insert is waiting before the first
 * transaction commits, then checks that both quantity increments land on a single row.
 */
#include "core/stockrow.h"
#include "platform/db/connection.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

class TestStockRow : public QObject
{
    Q_OBJECT

private:
    // Adds quantity to kcsl of the row with code spbh; the update changes no row if none exists,
    // so callers run EnsureStockRow first in the same transaction.
    static void addStock(Connection &c, const QString &spbh, double quantity)
    {
        execSql(c, QStringLiteral("update dd_kcb set kcsl=kcsl+ :sl where spbh= :spbh "),
                {{QStringLiteral("sl"), quantity}, {QStringLiteral("spbh"), spbh}});
    }

private slots:
    // The first creator's values stay; a later one, also with the code in other case, adds
    // no row and changes nothing.
    void createsOnce()
    {
        TestDatabase db;
        auto c = db.openServer();
        const QDateTime made(QDate(2026, 3, 1), QTime(0, 0));
        QVERIFY(EnsureStockRow(*c, {.spbh = QStringLiteral("A1"),
                                    .spmc = QStringLiteral("纸"),
                                    .dw = QStringLiteral("张"),
                                    .kcsl = 2,
                                    .dj = 1.5,
                                    .scrq = made,
                                    .ph = QStringLiteral("P1"),
                                    .ckmc = QStringLiteral("主仓库")}));
        // "a1" differs from "A1" only in case; the false return, the count of 1 and the unchanged
        // fields show that codes are matched without regard to case.
        QVERIFY(!EnsureStockRow(
            *c, {.spbh = QStringLiteral("a1"), .spmc = QStringLiteral("别的"), .kcsl = 9}));
        QCOMPARE(selectValue(*c, QStringLiteral("select count(*) from dd_kcb")).toInt(), 1);
        // Joins the fields into one string for a single comparison; kcsl is cast to integer so the
        // quantity reads as a whole number.
        QCOMPARE(selectValue(*c, QStringLiteral("select spmc || '/' || dw || '/' || ph || '/' || "
                                                "ckmc || '/' || cast(kcsl as integer) from dd_kcb"))
                     .toString(),
                 QStringLiteral("纸/张/P1/主仓库/2"));
        QCOMPARE(selectValue(*c, QStringLiteral("select scrq from dd_kcb")).toDateTime(), made);
        // yxrq was not given to the first call, so it must stay null.
        QVERIFY(selectValue(*c, QStringLiteral("select yxrq from dd_kcb")).isNull());
    }

    // Two workstations save a first stock-in of the same goods at the same moment: the second
    // insert waits for the first transaction, then both quantities land on one row.
    void concurrentCreatorsShareOneRow()
    {
        TestDatabase db;
        if (!db.isPostgres())
            QSKIP("needs a server that runs two writers at once");
        auto first = db.openServer();
        // The first connection's backend process id, used below to find lock waits on a
        // transaction it holds.
        const QString pid =
            selectValue(*first, QStringLiteral("select pg_backend_pid()")).toString();

        // The transaction stays open until tx.commit(), so the new row and the added 3 are not yet
        // visible to other connections.
        Transaction tx(*first);
        QVERIFY(
            EnsureStockRow(*first, {.spbh = QStringLiteral("W1"), .spmc = QStringLiteral("纸")}));
        addStock(*first, QStringLiteral("W1"), 3);

        // Starts true, so a thread that fails before the call cannot pass the !secondInserted
        // check by default.
        bool secondInserted = true;
        QString secondError;
        // Runs on its own connection, as a second workstation would; exceptions are caught into
        // secondError because they cannot cross the thread.
        QThread *second = QThread::create([&] {
            try {
                auto c = db.openServer();
                Transaction tx2(*c);
                secondInserted = EnsureStockRow(*c, {.spbh = QStringLiteral("W1")});
                addStock(*c, QStringLiteral("W1"), 4);
                tx2.commit();
            } catch (const std::exception &e) {
                secondError = QString::fromUtf8(e.what());
            }
        });
        second->start();
        // Wait until the second insert is really blocked behind the first transaction.
        auto watcher = db.openServer();
        // Counts lock requests that are not yet granted on a transaction id granted to the first
        // backend; a count above 0 means the second insert waits on the first transaction. Polls
        // for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            selectValue(*watcher,
                        QStringLiteral("select count(*) from pg_locks w join pg_locks h on "
                                       "h.transactionid = w.transactionid and h.granted where "
                                       "not w.granted and h.pid = cast(:pid as integer)"),
                        {{QStringLiteral("pid"), pid}})
                    .toInt() > 0,
            20000);
        // Committing releases the lock: the second insert then finds the row, returns false and
        // adds 4 to the 3 already there, giving 7.
        tx.commit();
        QVERIFY(second->wait(20000));
        // QThread::create returns a thread that nothing owns, so it is deleted here once it has
        // finished.
        delete second;

        QVERIFY2(secondError.isEmpty(), qPrintable(secondError));
        QVERIFY(!secondInserted);
        QCOMPARE(selectValue(*watcher, QStringLiteral("select count(*) from dd_kcb")).toInt(), 1);
        QCOMPARE(selectValue(*watcher, QStringLiteral("select kcsl from dd_kcb")).toDouble(), 7.0);
        QCOMPARE(selectValue(*watcher, QStringLiteral("select spmc from dd_kcb")).toString(),
                 QStringLiteral("纸"));
    }
};

QTEST_GUILESS_MAIN(TestStockRow)
#include "tst_stockrow.moc"
