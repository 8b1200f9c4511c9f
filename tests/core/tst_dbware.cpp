/*
 * Unit tests for the dbware helpers. Data-driven rows check decimal rounding and the stock-status
 * label. Fixture-backed tests then drive the stock-in work grid, the last-deal-price lookup and
 * reconnection. The grid test watches stockInTotalsChanged through a QSignalSpy, so its counts
 * rest on one emission per post or remove. Fixture tests reach the program through the global
 * dbhouse while their ProgramFixture lives.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "core/rounding.h"
#include "platform/db/dberror.h"
#include "tests/support/programfixture.h"

#include <QSignalSpy>
#include <QtTest>

class TestDbware : public QObject
{
    Q_OBJECT

private slots:
    void roundToDecimals_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // 0.125 and 0.375 are exact in binary, so these rows are true ties: 0.125 goes down to the
        // even 2 and 0.375 up to the even 8.
        QTest::newRow("exact tie to even") << 2 << 0.125 << 0.12;
        // The double nearest 0.135 lies slightly above it, so it rounds up without being a tie.
        QTest::newRow("just above the half") << 2 << 0.135 << 0.14;
        // The double nearest 2.675 lies slightly below it, as does the one nearest 1.005 on the
        // next row, so both round down.
        QTest::newRow("just below the half") << 2 << 2.675 << 2.67;
        QTest::newRow("1.005") << 2 << 1.005 << 1.0;
        QTest::newRow("0.375") << 2 << 0.375 << 0.38;
        // With zero places, ties go to the even integer on both signs: 2.5 and -2.5 give 2 and -2,
        // while 3.5 gives 4.
        QTest::newRow("2.5 to even") << 0 << 2.5 << 2.0;
        QTest::newRow("3.5 to even") << 0 << 3.5 << 4.0;
        QTest::newRow("-2.5 to even") << 0 << -2.5 << -2.0;
        // Negative places are expected to act as zero places: 7.5 is a tie and goes to the even 8.
        QTest::newRow("negative places") << -1 << 7.5 << 8.0;
        QTest::newRow("no change") << 2 << 12.34 << 12.34;
    }

    void roundToDecimals()
    {
        QFETCH(int, places);
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundToDecimals(places, value), expected);
    }

    void stockStatus_data()
    {
        QTest::addColumn<double>("kcsl");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("xx");
        QTest::addColumn<QString>("expected");
        // With sx and xx both zero there are no limits, and only whether kcsl is above zero picks
        // the label, so 0 and -2 get the same one.
        QTest::newRow("no limits, stock") << 5.0 << 0.0 << 0.0 << QStringLiteral("过量");
        QTest::newRow("no limits, none") << 0.0 << 0.0 << 0.0 << QStringLiteral("不足");
        QTest::newRow("between") << 5.0 << 10.0 << 2.0 << QStringLiteral("正常");
        // With xx 2 and sx 10, stock equal to xx gets the same label as no stock, while stock
        // equal to sx still counts as between: the lower bound belongs to the low side, the upper
        // bound to the middle.
        QTest::newRow("at lower limit") << 2.0 << 10.0 << 2.0 << QStringLiteral("不足");
        QTest::newRow("at upper limit") << 10.0 << 10.0 << 2.0 << QStringLiteral("正常");
        QTest::newRow("no limits, below zero") << -2.0 << 0.0 << 0.0 << QStringLiteral("不足");
        QTest::newRow("just above lower") << 10.5 << 100.0 << 10.0 << QStringLiteral("正常");
        QTest::newRow("just above upper") << 100.5 << 100.0 << 10.0 << QStringLiteral("过量");
        // With sx below xx, kcsl 5 lies under xx yet gets the above-upper label, so the comparison
        // with sx decides first.
        QTest::newRow("upper below lower") << 5.0 << 3.0 << 8.0 << QStringLiteral("过量");
    }

    void stockStatus()
    {
        QFETCH(double, kcsl);
        QFETCH(double, sx);
        QFETCH(double, xx);
        QFETCH(QString, expected);
        QCOMPARE(StockStatusRule(kcsl, sx, xx), expected);
    }

    // A line edited in the editor's grid is rounded on post and the totals go to the editor.
    void stockInWorkLines()
    {
        ProgramFixture program(false);
        QSignalSpy totals(dbhouse, &Tdbhouse::stockInTotalsChanged);
        Dataset *q = dbhouse->qrkbd;
        q->setSql(QStringLiteral("select * from dd_rkmxbls order by iid"));
        q->open();
        q->append();
        q->setValue(QStringLiteral("sl"), 1);
        q->setValue(QStringLiteral("dj"), 0.125);
        // Each post sets je to sl times dj rounded to two places and emits the grid totals: 1 ×
        // 0.125 gives 0.12 here.
        q->post();
        q->append();
        q->setValue(QStringLiteral("sl"), 1);
        q->setValue(QStringLiteral("dj"), 0.375);
        q->post();
        QCOMPARE(q->field(QStringLiteral("je")).asFloat(), 0.38);
        QCOMPARE(q->field(QStringLiteral("ddzt")).asString(), QStringLiteral("未打印"));
        // Two posts give two emissions; the last one carries, as text, the quantity sum 1 + 1 = 2
        // and the amount sum 0.12 + 0.38 = 0.5.
        QCOMPARE(totals.count(), 2);
        QCOMPARE(totals.last().at(0).toString(), QStringLiteral("2"));
        QCOMPARE(totals.last().at(1).toString(), QStringLiteral("0.5"));

        q->first();
        QCOMPARE(q->field(QStringLiteral("je")).asFloat(), 0.12);
        // Each remove deletes the current line and emits the totals again; once both lines are
        // gone, both totals read 0.
        q->remove();
        q->remove();
        QCOMPARE(totals.last().at(0).toString(), QStringLiteral("0"));
        QCOMPARE(totals.last().at(1).toString(), QStringLiteral("0"));
    }

    void lastDealPrice()
    {
        ProgramFixture program;
        program.serverExec(QStringLiteral(
            "insert into j_ckb (khbh, spbh, dj, zxdj) values ('K1', 'P1', 2.5, 3.25)"));
        // Lower-case k1 still finds the K1 row. true selects zxdj, and false on the next line
        // selects dj.
        QCOMPARE(LastDealPrice(QStringLiteral("k1"), QStringLiteral("P1"), true), 3.25);
        QCOMPARE(LastDealPrice(QStringLiteral("K1"), QStringLiteral("P1"), false), 2.5);
        // A goods code with no stored row gives 0.0 rather than an error.
        QCOMPARE(LastDealPrice(QStringLiteral("K1"), QStringLiteral("P2"), true), 0.0);
    }

    void ensureConnectedRebuildsTheServerConnection()
    {
        ProgramFixture program;
        // Closing first shows that EnsureConnected reopens a dropped connection.
        dbhouse->adoconn->close();
        dbhouse->EnsureConnected();
        QVERIFY(dbhouse->adoconn->isConnected());

        // Postgres is broken by pointing at port 1, SQLite by deleting the database file under the
        // fixture's home, so the next reconnect cannot succeed.
        if (program.database().isPostgres())
            GlobalSettings->str_dbport = QStringLiteral("1");
        else
            QFile::remove(program.database().home() + QStringLiteral("dat/xsddgl.db"));
        dbhouse->EnsureConnected(); // fails quietly; the next statement reports it
        QVERIFY(!dbhouse->adoconn->isConnected());
        QVERIFY(program.script.shown.isEmpty());
        dbhouse->qcx->setSql(QStringLiteral("select * from userk"));
        QVERIFY_THROWS_EXCEPTION(DbError, dbhouse->qcx->open());
    }
};

QTEST_MAIN(TestDbware)
#include "tst_dbware.moc"
