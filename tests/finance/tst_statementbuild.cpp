/*
 * Tests that StatementBuild turns server-side documents, returns and ledger payments into
 * statement rows in the local database, both for one party and for all parties of a side. Each
 * test seeds the server database through the StatementFixture helpers and builds through a fresh
 * StatementBuild. It then reads back the x_cwmxb detail rows and the x_cwhzb summary rows and
 * compares them with expected text. init gives every test function, and every data row, a new
 * TestDatabase with its two connections, so no rows carry over. Several tests check balances in
 * whole cents: the closing of a period ending on a date must equal the opening of the period that
 * starts the next day.
 */
#include "core/dbware.h"
#include "finance/statementbuild.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/text/money.h"
#include "statementfixture.h"
#include "tests/support/randommoney.h"
#include "tests/support/testdatabase.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace StatementFixture;

namespace {

// Passed as the build date to every StatementBuild; the summary row in workedExample carries it as
// 2024-05-10.
const QDate Today(2024, 5, 10);
// The party code that loadExample's rows use, and that most tests give the party they add
// themselves.
const QString K1 = QStringLiteral("K00100001");

// Wraps the fixture's day() so tests can write a period as two ISO date strings; the first becomes
// the start, as periodBoxes reads back through p->start.
StatementPeriod period(const char *start, const char *end)
{
    return {day(start), day(end)};
}

} // namespace

// Each helper below builds a new StatementBuild per call, so no builder state is shared between
// two builds in one test.
class TestStatementBuild : public QObject
{
    Q_OBJECT

private:
    // Owns the test database; the two connections below are opened from it in init and closed
    // before it in cleanup.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_server;
    std::unique_ptr<Connection> m_local;

    // Reads from the server connection and writes the statement of one party and period into the
    // local connection.
    void buildOne(Side side, const QString &code, const QString &name, const StatementPeriod &p)
    {
        StatementBuild(side, *m_server, *m_local, Today).buildOne(code, name, p);
    }
    // Same as buildOne, but for every party of the side; allPartiesEqualOneParty checks that each
    // result equals the one-party build.
    void buildAll(Side side, const StatementPeriod &p)
    {
        StatementBuild(side, *m_server, *m_local, Today).buildAll(p);
    }
    QStringList summary(const QString &code)
    {
        // Each summary row comes back as one string in SummaryColumns order, as the expected
        // strings show: fields joined by '|', with ∅ for null.
        return rows(*m_local, QStringLiteral("select * from x_cwhzb where khbh= :k order by iid"),
                    SummaryColumns, {{QStringLiteral("k"), code}});
    }
    QVariant local(const QString &sql, const QVariantHash &params = {})
    {
        // Returns the first value of a query on the local database, with named parameters bound
        // from params.
        return selectValue(*m_local, sql, params);
    }
    // What the party owes at the end of its statement: arrears less surplus of the total.
    double closing(const QString &code)
    {
        // coalesce makes a null arrears or surplus count as zero: in workedExample the total row
        // has qkje 1191.5 and ye null, which gives 1191.5; in partyInCreditShowsSurplus it has
        // qkje 0 and ye 120, which gives -120.
        return local(QStringLiteral("select coalesce(qkje,0)-coalesce(ye,0) from x_cwmxb "
                                    "where strdrq='总计' and khbh= :k"),
                     {{QStringLiteral("k"), code}})
            .toDouble();
    }
    double opening(const QString &code)
    {
        // The same difference on the balance-brought-forward row: qkje 1400 less ye 500 gives 900
        // in the worked example.
        return local(QStringLiteral("select coalesce(qkje,0)-coalesce(ye,0) from x_cwmxb "
                                    "where strdrq='上期余额(欠款)' and khbh= :k"),
                     {{QStringLiteral("k"), code}})
            .toDouble();
    }

private slots:
    void init()
    {
        // Runs before each test function and each of its data rows, so every case starts from an
        // empty pair of databases.
        m_db = std::make_unique<TestDatabase>();
        m_server = m_db->openServer();
        m_local = m_db->openLocal();
        // The summary row is expected to carry this operator name, as workedExample's summary
        // shows.
        OperatorName = QStringLiteral("会计甲");
    }

    void cleanup()
    {
        // Connections are released first because they were opened from m_db, which is destroyed
        // last.
        m_server.reset();
        m_local.reset();
        m_db.reset();
    }

    void workedExample_data()
    {
        QTest::addColumn<Side>("side");
        // Every worked-example check runs once for customers and once for suppliers; only the
        // payment labels differ between the two sides.
        QTest::newRow("receivables") << Side::Customer;
        QTest::newRow("payables") << Side::Supplier;
    }

    // One party over a period cut inside a month, with an opening document, a return before
    // and one inside the period, a receipt in a month without lines, a late receipt and a
    // ledger row of the other kind.
    void workedExample()
    {
        QFETCH(Side, side);
        // Seeds the server with the example party, its documents, a return before the period and
        // one inside it, and its ledger rows.
        loadExample(*m_server, side);
        // The period starts and ends inside months, so January and April are cut and their
        // subtotals carry only the rows inside the period.
        buildOne(side, K1, QStringLiteral("甲印务"), period("2024-01-15", "2024-04-30"));

        // The payment and orphan-payment labels depend on the side, so the expected rows are
        // assembled from them.
        const QString pay = StatementSide::of(side).receiptLabel;
        const QString orphan = StatementSide::of(side).orphanLabel;
        const QStringList expected{
            QStringLiteral("上期余额(欠款)|||||∅|∅|1400|500|900|∅||2014-05-13"),
            QStringLiteral("2024-01-20|CK2401200010001|铜版纸|A4|包|10|25|250|∅|∅|∅||2024-01-20"),
            QStringLiteral("2024-01-20|CK2401200010001|胶版纸|A3|包|4|30|120|∅|∅|∅||2024-01-20"),
            QStringLiteral("2024-01-20||") + pay + QStringLiteral("|||∅|∅|∅|100|∅|∅||2024-01-20"),
            QStringLiteral("小计|||||∅|∅|370|100|∅|∅||2024-01-31"),
            QStringLiteral("2024-03-05|CK2403050010002|铜版纸|A4|包|20|25|500|∅|∅|∅||2024-03-05"),
            QStringLiteral("2024-03-20|CK2403200010001|名片|90x54|盒|3|40.5|121.5|∅|∅|∅||"
                           "2024-03-20"),
            QStringLiteral("2024-03-20||") + pay +
                QStringLiteral("|||∅|∅|∅|200|∅|∅|转账收款|2024-03-20"),
            QStringLiteral("2024-03-25(退货)|TH2403250010001|铜版纸|A4|包|-2|25|-50|∅|∅|∅||"
                           "2024-03-25"),
            QStringLiteral("小计|||||∅|∅|571.5|200|∅|∅||2024-04-30"),
            QStringLiteral("2024-02-05||") + orphan +
                QStringLiteral("|||∅|∅|∅|50|∅|∅|预收(所在月份没有销售明细记录,财务对账放到最后了)|"
                               "2032-07-27"),
            QStringLiteral("2024-04-15||") + pay +
                QStringLiteral("|||∅|∅|∅|300|∅|∅|现金收款|2034-04-23"),
            QStringLiteral("总计|||||∅|∅|941.5|650|1191.5|∅||2034-04-28")};
        // Compares every detail row of K1, in statement order, against the list above.
        QCOMPARE(statement(*m_local, K1), expected);

        // Every row carries the party and the period; only dated rows have a date.
        QCOMPARE(local(QStringLiteral("select count(*) from x_cwmxb where khbh='K00100001' and "
                                      "khmc='甲印务' and ksrq= :a and jsrq= :b and zdjh=''"),
                       {{QStringLiteral("a"), day("2024-01-15")},
                        {QStringLiteral("b"), day("2024-04-30")}})
                     .toInt(),
                 13);
        // The four undated rows are the balance brought forward, the two subtotals and the total.
        QCOMPARE(local(QStringLiteral("select count(*) from x_cwmxb where drq is null")).toInt(),
                 4);

        // The summary repeats the statement's figures: opening 900, sales 941.5, paid 650, closing
        // 1191.5, with Today and OperatorName.
        QCOMPARE(summary(K1),
                 QStringList{QStringLiteral("K00100001|甲印务|张三|13800000000||2024-01-15|"
                                            "2024-04-30|900|∅|941.5|650|1191.5|∅|2024-05-10|"
                                            "会计甲||")});
        // A one-party build writes exactly one summary row.
        QCOMPARE(local(QStringLiteral("select count(*) from x_cwhzb")).toInt(), 1);

        // The ledger is only read: its operators stay as recorded.
        QCOMPARE(
            selectValue(*m_server, QStringLiteral("select count(*) from dd_hkb where czy='admin'"))
                .toInt(),
            6);
        QCOMPARE(
            selectValue(*m_server, QStringLiteral("select count(*) from dd_hkb where czy='张会计'"))
                .toInt(),
            2);
    }

    void returnsCountInTheirMonth_data()
    {
        // Each case moves the return TH2403250010001 to returnDate; subtotals lists each subtotal
        // row as je|yfkje|pxdrq, in sort order.
        QTest::addColumn<QString>("returnDate");
        QTest::addColumn<QStringList>("subtotals");
        QTest::addColumn<QString>("returnSubtotal"); // the sort key of the return's subtotal
        // Moved to January, the return lowers January to 370 - 50 = 320, and March rises to 500 +
        // 121.5 = 621.5.
        QTest::newRow("closed month") << QStringLiteral("2024-01-25")
                                      << QStringList{QStringLiteral("320|100|2024-01-31"),
                                                     QStringLiteral("621.5|200|2024-04-30")}
                                      << QStringLiteral("2024-01-31");
        // In February the return gives that month its own subtotal of -50, and the 50 receipt of
        // 2024-02-05 now falls under it instead of after the last subtotal.
        QTest::newRow("month with only returns")
            << QStringLiteral("2024-02-10")
            << QStringList{QStringLiteral("370|100|2024-01-31"),
                           QStringLiteral("-50|50|2024-02-29"),
                           QStringLiteral("621.5|200|2024-04-30")}
            << QStringLiteral("2024-02-29");
        QTest::newRow("last month") << QStringLiteral("2024-03-25")
                                    << QStringList{QStringLiteral("370|100|2024-01-31"),
                                                   QStringLiteral("571.5|200|2024-04-30")}
                                    << QStringLiteral("2024-04-30");
        // On 2024-04-20 the return makes April a month with lines: a subtotal of -50 that also
        // takes the 300 receipt of 2024-04-15.
        QTest::newRow("after the last lines") << QStringLiteral("2024-04-20")
                                              << QStringList{QStringLiteral("370|100|2024-01-31"),
                                                             QStringLiteral("621.5|200|2024-03-31"),
                                                             QStringLiteral("-50|300|2024-04-30")}
                                              << QStringLiteral("2024-04-30");
    }

    // Wherever a return falls in the period it counts once, so the closing balance is the
    // next period's balance brought forward.
    void returnsCountInTheirMonth()
    {
        QFETCH(QString, returnDate);
        QFETCH(QStringList, subtotals);
        QFETCH(QString, returnSubtotal);
        // Wherever the return lands inside the period, the closing stays 900 + 941.5 - 650 =
        // 1191.5.
        const double total = 1191.5;
        loadExample(*m_server, Side::Customer);
        // The return's header and line tables are both moved so they keep the same date.
        for (const char *table : {"dd_ckhzbth", "dd_ckmxbth"})
            execSql(*m_server,
                    QStringLiteral("update %1 set drq= :d where xsdh='TH2403250010001'")
                        .arg(QString::fromLatin1(table)),
                    {{QStringLiteral("d"), day(returnDate.toLatin1().constData())}});

        buildOne(Side::Customer, K1, QStringLiteral("甲印务"), period("2024-01-15", "2024-04-30"));
        // Sorted by pxdrq then iid, the order the statement is shown in.
        QCOMPARE(rows(*m_local,
                      QStringLiteral("select je,yfkje,pxdrq from x_cwmxb where strdrq='小计' "
                                     "order by pxdrq,iid"),
                      {QStringLiteral("je"), QStringLiteral("yfkje"), QStringLiteral("pxdrq")}),
                 subtotals);
        QCOMPARE(closing(K1), total);
        QCOMPARE(local(QStringLiteral("select bqjyje from x_cwhzb")).toDouble(), total);
        // The return row sorts before the subtotal that counts it.
        const QStringList order =
            rows(*m_local, QStringLiteral("select strdrq,pxdrq from x_cwmxb order by pxdrq,iid"),
                 {QStringLiteral("strdrq"), QStringLiteral("pxdrq")});
        // The return row's strdrq is its date followed by the return suffix, and its pxdrq is the
        // date itself.
        const int returnRow =
            order.indexOf(returnDate + StatementText::ReturnSuffix + QLatin1Char('|') + returnDate);
        // The row must exist and cannot be first, because the balance brought forward always sorts
        // first.
        QVERIFY(returnRow > 0);
        // The first subtotal at or after the return row is the one that counts it.
        const auto next = std::find_if(order.begin() + returnRow, order.end(),
                                       [](const QString &row) { return row.startsWith("小计|"); });
        QVERIFY(next != order.end());
        QCOMPARE(*next, QStringLiteral("小计|") + returnSubtotal);

        // A period starting the next day must bring forward exactly the closing just checked.
        buildOne(Side::Customer, K1, QStringLiteral("甲印务"), period("2024-05-01", "2024-05-31"));
        QCOMPARE(opening(K1), total);
        // A period covering only April brings everything before April forward and still closes at
        // the same total.
        buildOne(Side::Customer, K1, QStringLiteral("甲印务"), period("2024-04-01", "2024-04-30"));
        QCOMPARE(closing(K1), total);
    }

    void settledPartyOwesNothing_data()
    {
        QTest::addColumn<double>("sold");
        QTest::addColumn<double>("returned");
        QTest::addColumn<QString>("soldInPeriod");
        QTest::addColumn<double>("soldLater");
        // 0.1 is sold before the period, and 0.2 sold and 0.3 paid inside it; in doubles 0.1 + 0.2
        // - 0.3 is not exactly zero, but in cents it is 10 + 20 - 30 = 0.
        QTest::newRow("closing 0.10 + 0.20 - 0.30") << 0.1 << 0.0 << "2024-02-02" << 0.2;
        // 0.7 sold and 0.4 returned on 2024-01-10, and 0.3 paid on 2024-01-11, all before the
        // period, so the opening is 70 - 40 - 30 = 0 cents.
        QTest::newRow("opening 0.70 - 0.40 - 0.30") << 0.7 << 0.4 << "2024-01-11" << 0.0;
    }

    // Sums of amounts in cents leave binary residues; every balance is kept in cents, so a
    // settled party is neither owing nor in credit.
    void settledPartyOwesNothing()
    {
        QFETCH(double, sold);
        QFETCH(double, returned);
        QFETCH(QString, soldInPeriod);
        QFETCH(double, soldLater);
        const QString paper = QStringLiteral("纸");
        addParty(*m_server, Side::Customer, K1, QStringLiteral("甲印务"));
        addDocument(*m_server, Side::Customer, false, QStringLiteral("CK1"), K1, "2024-01-10",
                    {{paper, QString(), QString(), 1, sold, sold}});
        // A zero amount means the case has no such document, so none is added.
        if (returned != 0)
            addDocument(*m_server, Side::Customer, true, QStringLiteral("TH1"), K1, "2024-01-10",
                        {{paper, QString(), QString(), 1, returned, returned}});
        if (soldLater != 0)
            addDocument(*m_server, Side::Customer, false, QStringLiteral("CK2"), K1,
                        soldInPeriod.toLatin1().constData(),
                        {{paper, QString(), QString(), 1, soldLater, soldLater}});
        // The 0.3 payment falls on soldInPeriod, which is inside the period in the first case and
        // before it in the second.
        addLedger(*m_server, Side::Customer, QStringLiteral("CW1"), K1, QString(), QString(), 0.3,
                  soldInPeriod.toLatin1().constData(), QStringLiteral("admin"));
        buildOne(Side::Customer, K1, QStringLiteral("甲印务"), period("2024-02-01", "2024-04-30"));

        // Binding 0 as a parameter makes the comparison numeric; a residue of even a fraction of a
        // cent would be counted.
        QCOMPARE(local(QStringLiteral("select count(*) from x_cwhzb where bqjyje> :t0"),
                       {{QStringLiteral("t0"), 0}})
                     .toInt(),
                 0);
        // The settled closing is stored as exactly 0, with no surplus in either the closing or the
        // opening.
        QCOMPARE(local(QStringLiteral("select count(*) from x_cwhzb where bqjyje=0 and ye is "
                                      "null and sqye is null"))
                     .toInt(),
                 1);
        // No detail row shows a surplus, and the total row's arrears is exactly zero.
        QCOMPARE(local(QStringLiteral("select count(*) from x_cwmxb where ye is not null or "
                                      "(strdrq='总计' and qkje<>0)"))
                     .toInt(),
                 0);
    }

    void partyInCreditShowsSurplus_data()
    {
        QTest::addColumn<bool>("allParties");
        // Both the one-party and the all-party build must place a surplus only on the party that
        // is in credit.
        QTest::newRow("one party") << false;
        QTest::newRow("all parties") << true;
    }

    // A negative opening or closing balance shows as a surplus, on the party's own rows only.
    void partyInCreditShowsSurplus()
    {
        QFETCH(bool, allParties);
        const QString k2 = QStringLiteral("K00100002");
        const QString paper = QStringLiteral("纸");
        addParty(*m_server, Side::Customer, K1, QStringLiteral("甲印务"));
        addParty(*m_server, Side::Customer, k2, QStringLiteral("乙"));
        // K1 pays 100 before any sale, so it enters February 100 in credit; in February it buys 30
        // and pays 50, leaving -100 + 30 - 50 = -120.
        addLedger(*m_server, Side::Customer, QStringLiteral("CW1"), K1, QString(), QString(), 100,
                  "2023-12-20", QStringLiteral("admin"));
        addDocument(*m_server, Side::Customer, false, QStringLiteral("CK1"), K1, "2024-02-02",
                    {{paper, QString(), QString(), 1, 30, 30}});
        addLedger(*m_server, Side::Customer, QStringLiteral("CW2"), K1, QString(), QString(), 50,
                  "2024-02-10", QStringLiteral("admin"));
        // The second party only buys 80 in February and never pays, so it must show no surplus.
        addDocument(*m_server, Side::Customer, false, QStringLiteral("CK2"), k2, "2024-02-03",
                    {{paper, QString(), QString(), 1, 80, 80}});
        const StatementPeriod p = period("2024-02-01", "2024-02-29");
        const QStringList balances{QStringLiteral("sqje"),   QStringLiteral("sqye"),
                                   QStringLiteral("bqxsje"), QStringLiteral("bqfkje"),
                                   QStringLiteral("bqjyje"), QStringLiteral("ye")};
        // Selects only the six balance columns, so the comparison ignores names, dates and
        // operator.
        auto summaryOf = [&](const QString &code) {
            return rows(*m_local, QStringLiteral("select * from x_cwhzb where khbh= :k"), balances,
                        {{QStringLiteral("k"), code}});
        };

        if (allParties)
            buildAll(Side::Customer, p);
        else
            buildOne(Side::Customer, K1, QStringLiteral("甲印务"), p);
        // The credit appears as ye 100 on the opening row and ye 120 on the total row, with the
        // arrears shown as 0.
        QCOMPARE(statement(*m_local, K1),
                 (QStringList{QStringLiteral("上期余额(欠款)|||||∅|∅|0|100|0|100||2014-05-13"),
                              QStringLiteral("2024-02-02|CK1|纸|||1|30|30|∅|∅|∅||2024-02-02"),
                              QStringLiteral("2024-02-10||客户付款|||∅|∅|∅|50|∅|∅||2024-02-10"),
                              QStringLiteral("小计|||||∅|∅|30|50|∅|∅||2024-02-29"),
                              QStringLiteral("总计|||||∅|∅|30|50|0|120||2034-04-28")}));
        // The same figures in the summary: opening 0 owed and 100 surplus, sales 30, paid 50,
        // closing 0 owed and 120 surplus.
        QCOMPARE(summaryOf(K1), QStringList{QStringLiteral("0|100|30|50|0|120")});

        // The all-party build has already written the second party; the one-party path builds it
        // here.
        if (!allParties)
            buildOne(Side::Customer, k2, QStringLiteral("乙"), p);
        // The second party's rows show a null surplus: its zero surplus is stored as null, while a
        // zero arrears stays 0.
        QCOMPARE(statement(*m_local, k2),
                 (QStringList{QStringLiteral("上期余额(欠款)|||||∅|∅|0|0|0|∅||2014-05-13"),
                              QStringLiteral("2024-02-03|CK2|纸|||1|80|80|∅|∅|∅||2024-02-03"),
                              QStringLiteral("小计|||||∅|∅|80|0|∅|∅||2024-02-29"),
                              QStringLiteral("总计|||||∅|∅|80|0|80|∅||2034-04-28")}));
        QCOMPARE(summaryOf(k2), QStringList{QStringLiteral("0|∅|80|0|80|∅")});
    }

    // Every party is built, each exactly as its own one-party statement, and two parties with
    // one name never share rows.
    void allPartiesEqualOneParty()
    {
        loadExample(*m_server, Side::Supplier);
        // A third party with the same name as K1 but its own code, rows and a 100 payment before
        // the period; the statement must not mix it with K1.
        addParty(*m_server, Side::Supplier, QStringLiteral("K00100003"), QStringLiteral("甲印务"));
        addDocument(*m_server, Side::Supplier, false, QStringLiteral("RK1"),
                    QStringLiteral("K00100003"), "2024-02-01",
                    {{QStringLiteral("纸"), QString(), QString(), 1, 80, 80}});
        addLedger(*m_server, Side::Supplier, QStringLiteral("CW9"), QStringLiteral("K00100003"),
                  QString(), QString(), 100, "2024-01-02", QStringLiteral("admin"));
        // A party with no rows at all, which must still get a statement.
        addParty(*m_server, Side::Supplier, QStringLiteral("K00100004"), QStringLiteral("丁"));
        const StatementPeriod p = period("2024-01-15", "2024-04-30");

        buildAll(Side::Supplier, p);
        const QStringList parties{K1, QStringLiteral("K00100002"), QStringLiteral("K00100003"),
                                  QStringLiteral("K00100004")};
        // The all-party build writes one summary row per party, in this order of iid.
        QCOMPARE(rows(*m_local, QStringLiteral("select khbh from x_cwhzb order by iid"),
                      {QStringLiteral("khbh")}),
                 parties);
        // Keeps each party's all-party result, for comparison with the one-party rebuilds below.
        QHash<QString, QStringList> lines;
        QHash<QString, QStringList> summaries;
        for (const QString &code : parties) {
            lines.insert(code, statement(*m_local, code));
            summaries.insert(code, summary(code));
        }
        // A party without any rows still has its statement, all zero.
        QCOMPARE(lines.value(QStringLiteral("K00100004")),
                 (QStringList{QStringLiteral("上期余额(欠款)|||||∅|∅|0|0|0|∅||2014-05-13"),
                              QStringLiteral("小计|||||∅|∅|0|0|∅|∅||2024-04-30"),
                              QStringLiteral("总计|||||∅|∅|0|0|0|∅||2034-04-28")}));

        for (const QString &code : parties) {
            // Uses the party's name as stored on the server, as the one-party build receives it.
            const QString name =
                selectValue(*m_server,
                            QStringLiteral("select gysmc from dd_gysmcb where gysbh= :k"),
                            {{QStringLiteral("k"), code}})
                    .toString();
            // Rebuilding one party over the all-party result must give the same rows, and still a
            // single summary row, so a rebuild replaces the party's rows rather than adding to
            // them.
            buildOne(Side::Supplier, code, name, p);
            QCOMPARE(statement(*m_local, code), lines.value(code));
            QCOMPARE(summary(code), summaries.value(code));
        }
    }

    // What every party owes, in cents, at the close of a statement that ends on `last` and at
    // the opening of the one that starts the next day.
    QHash<QString, std::pair<qint64, qint64>> splitAt(Side side, const QDate &last)
    {
        // Keyed by party code: first is the closing up to last, second is the opening of the next
        // day; a party that one build leaves out keeps 0 there.
        QHash<QString, std::pair<qint64, qint64>> owed;
        // into selects which half of the pair a read fills, so the same routine serves both the
        // closing and the opening.
        const auto read = [&](const QDate &from, const QDate &to, const char *balance,
                              qint64 std::pair<qint64, qint64>::*into) {
            // Each read rebuilds every party over whole days from midnight of from to midnight of
            // to, replacing the local statements of the previous read.
            buildAll(side, {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))});
            Statement select(
                *m_local,
                QStringLiteral("select khbh,%1 from x_cwhzb").arg(QLatin1String(balance)));
            select.exec();
            while (select.next())
                owed[select.text(0)].*into = Money::cents(select.number(1));
        };
        // The closing is read from a period that starts well before any test row, so everything up
        // to last counts.
        read(QDate(2023, 1, 1), last, "coalesce(bqjyje,0)-coalesce(ye,0)",
             &std::pair<qint64, qint64>::first);
        // The opening is read from a period that starts the day after last, so the balance brought
        // forward holds the same rows.
        read(last.addDays(1), QDate(2024, 12, 31), "coalesce(sqje,0)-coalesce(sqye,0)",
             &std::pair<qint64, qint64>::second);
        return owed;
    }

    // Rows given as "D 2024-01-10 0.005" (a document of one line, or "D 2024-01-10 1+2" of two),
    // "R" (a return), "P" (a payment) or "O" (an opening document), separated by commas.
    // Unrounded, the totals and payments keep the amounts given, as a row written by anything
    // but this program may.
    void addRows(Side side, const QString &rows, bool unrounded)
    {
        // The side's table names are needed only for the unrounded overwrite below.
        const StatementSide &s = StatementSide::of(side);
        // Numbers rows C1, C2… or S1, S2… by side, so the same rows can be added for both sides in
        // one database without clashing numbers.
        int n = 0;
        for (const QString &row : rows.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Each row splits into kind, ISO date and amounts, for example "D 2024-01-10 1+2" into
            // D, the date and "1+2".
            const QStringList parts = row.trimmed().split(QLatin1Char(' '));
            const QByteArray date = parts.at(1).toLatin1();
            const QStringList amounts = parts.at(2).split(QLatin1Char('+'));
            // The first amount is the whole amount for one-part rows, which are the only kind
            // given to payments and to unrounded cases.
            const double amount = amounts.first().toDouble();
            const QString number =
                QStringLiteral("%1%2").arg(side == Side::Customer ? u'C' : u'S').arg(++n);
            const bool isPayment = parts.at(0) == QLatin1String("P");
            const bool isReturn = parts.at(0) == QLatin1String("R");
            if (isPayment)
                addLedger(*m_server, side, number, K1, QString(), QString(), amount,
                          date.constData(), QStringLiteral("admin"));
            else {
                // Every part becomes one line of quantity 1 whose price and amount are that part.
                QList<Line> lines;
                for (const QString &line : amounts)
                    lines.append({QStringLiteral("纸"), QString(), QString(), 1, line.toDouble(),
                                  line.toDouble()});
                // The last argument marks "O" rows as opening documents; "D" and "R" rows pass
                // false.
                addDocument(*m_server, side, isReturn, number, K1, date.constData(), lines,
                            parts.at(0) == QLatin1String("O"));
            }
            if (!unrounded)
                continue;
            // Payments live in dd_hkb; returns and other documents live in the side's return
            // header and header tables.
            const QString table = isPayment  ? QStringLiteral("dd_hkb")
                                  : isReturn ? s.account.returnHeaderTable
                                             : s.account.headerTable;
            // Overwrites the stored total or payment with the unrounded amount, keyed by the row's
            // number, as a row written outside this program may hold.
            execSql(*m_server,
                    QStringLiteral("update %1 set %2= :a where %3= :n")
                        .arg(table, isPayment ? QStringLiteral("hkje") : QStringLiteral("je"),
                             isPayment ? QStringLiteral("zddh") : s.account.headerKey),
                    {{QStringLiteral("a"), amount}, {QStringLiteral("n"), number}});
        }
    }

    // Money owed counts each document, return and payment for its cents, so that where one
    // statement closes the next opens, whatever the order the rows were entered in, and alike
    // on both databases when a stored amount is finer than cents.
    void owedInCents_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("owed");
        QTest::addColumn<bool>("unrounded");
        const QDate february(2024, 2, 29);
        // Each 0.005 document counts as 0.01, so the owed amount is 0.02 rather than 0.005 + 0.005
        // = 0.01 rounded once.
        QTest::newRow("half cents across a month end")
            << "D 2024-01-10 0.005, D 2024-02-10 0.005" << february << "0.02" << false;
        // 10.125 counts as 10.13 and 20.125 as 20.13, giving 30.26; the March row falls after the
        // split.
        QTest::newRow("two halves and a later half")
            << "D 2024-01-10 10.125, D 2024-02-10 20.125, D 2024-03-10 0.005" << february << "30.26"
            << false;
        // 62.136, 82.015 and 76.134 count as 62.14, 82.02 and 76.13, giving 220.29, whatever the
        // order they were entered in.
        QTest::newRow("entered latest first")
            << "D 2024-03-10 62.136, D 2024-02-10 82.015, D 2024-01-10 76.134" << QDate(2024, 3, 31)
            << "220.29" << false;
        // The opening debt counts as 12.35, plus 0.01, giving 12.36.
        QTest::newRow("an opening debt of three decimals")
            << "O 2023-12-01 12.345, D 2024-01-10 0.005" << QDate(2024, 1, 31) << "12.36" << false;
        // The payment counts as 10.01, so 100 - 10.01 = 89.99; the February document falls after
        // the split.
        QTest::newRow("a payment of half a cent")
            << "D 2024-01-10 100, P 2024-01-10 10.005, D 2024-02-10 0.245" << QDate(2024, 1, 31)
            << "89.99" << false;
        // 10.005 counts as 10.01 and the return as 0.01, giving 10.
        QTest::newRow("a return of half a cent")
            << "D 2024-01-10 10.005, R 2024-01-20 0.005, D 2024-02-01 1" << QDate(2024, 1, 31)
            << "10" << false;
        // The two lines add up to -1.455, which counts as -1.46, so 100 - 1.46 = 98.54, on the
        // split day itself.
        QTest::newRow("lines adding up to minus half a cent, split the next day")
            << "D 2024-01-10 100, D 2024-01-20 -280.905+279.45" << QDate(2024, 1, 20) << "98.54"
            << false;
        const QDate january(2024, 1, 31);
        // From here the stored totals keep the given amount, for example je = 0.005, which must
        // still count as 0.01.
        QTest::newRow("a stored total of half a cent")
            << "D 2024-01-10 0.005" << january << "0.01" << true;
        // The stored return 0.015 counts as 0.02, so 1 - 0.02 = 0.98.
        QTest::newRow("a stored return of 0.015")
            << "D 2024-01-10 1, R 2024-01-20 0.015" << january << "0.98" << true;
        // The stored payment 10.125 counts as 10.13, so 20 - 10.13 = 9.87.
        QTest::newRow("a stored payment of 10.125")
            << "D 2024-01-10 20, P 2024-01-20 10.125" << january << "9.87" << true;
        // The stored -0.005 counts as -0.01, so 1 - 0.01 = 0.99.
        QTest::newRow("a stored total of minus half a cent")
            << "D 2024-01-10 1, D 2024-01-20 -0.005" << january << "0.99" << true;
        QTest::newRow("a stored opening debt of 12.345")
            << "O 2023-12-01 12.345" << january << "12.35" << true;
    }
    void owedInCents()
    {
        QFETCH(QString, rows);
        QFETCH(QDate, last);
        QFETCH(QString, owed);
        QFETCH(bool, unrounded);
        // Both sides use the same database in one case; their parties and numbers are kept apart
        // by side.
        for (Side side : {Side::Customer, Side::Supplier}) {
            addParty(*m_server, side, K1, QStringLiteral("甲印务"));
            addRows(side, rows, unrounded);
            const auto split = splitAt(side, last).value(K1);
            // The closing and the opening must both equal the expected text once formatted from
            // cents.
            QCOMPARE(ValueText::number(Money::amount(split.first)), owed);
            QCOMPARE(ValueText::number(Money::amount(split.second)), owed);
        }
    }

    // Each seed gives its own reproducible set of random rows.
    void closingIsNextOpening_data() { addSeedRows({5u, 23u, 77u}); }
    // Random documents, returns and payments of two and three decimals, entered in no order of
    // date: for every party and every split date, the closing up to the date is the opening
    // from the next day, and both are what the rows owe in whole cents.
    void closingIsNextOpening()
    {
        QFETCH(quint32, seed);
        // Seeded, so a failing case can be repeated with the seed it reports.
        QRandomGenerator random(seed);
        const QStringList parties{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
        for (Side side : {Side::Customer, Side::Supplier}) {
            for (const QString &code : parties)
                addParty(*m_server, side, code, code);
            // Each party's changes of debt in cents, by day.
            QHash<QString, QMap<QDate, qint64>> changes;
            // 50 rows over three parties, dated from 2024-01-01 plus 0 to 181 days, so up to
            // 2024-06-30.
            for (int i = 0; i < 50; ++i) {
                const QString code = parties.at(random.bounded(parties.size()));
                const QDate date = QDate(2024, 1, 1).addDays(random.bounded(182));
                const QByteArray day = date.toString(Qt::ISODate).toLatin1();
                const QString number =
                    QStringLiteral("%1%2").arg(side == Side::Customer ? u'C' : u'S').arg(i);
                // Kinds 0–2 are payments, 3 is a return and 4–9 are documents.
                const int kind = random.bounded(10);
                if (kind < 3) {
                    const double paid = randomMoney(random, 300);
                    addLedger(*m_server, side, number, code, QString(), QString(), paid,
                              day.constData(), QStringLiteral("admin"));
                    // A payment lowers the party's debt by its own cents on its day.
                    changes[code][date] -= Money::cents(paid);
                    continue;
                }
                QList<Line> lines;
                QList<double> amounts;
                // One to three lines, with quantities of three decimals from 0.001 to 4.999, so
                // line amounts carry finer than cents.
                for (int l = random.bounded(1, 4); l > 0; --l) {
                    const double sl = random.bounded(1, 5000) / 1000.0;
                    const double dj = randomMoney(random, 100);
                    lines.append({QStringLiteral("纸"), QString(), QString(), sl, dj, sl * dj});
                    amounts << sl * dj;
                }
                const bool isReturn = kind == 3;
                addDocument(*m_server, side, isReturn, number, code, day.constData(), lines);
                // The document counts as Money::centsOfSum of its unrounded line amounts, and a
                // return counts as the same amount with the sign reversed.
                const qint64 total = Money::centsOfSum(amounts);
                changes[code][date] += isReturn ? -total : total;
            }
            // Split dates step by 9 days from the day before the first possible row, so the first
            // expected debt is 0.
            for (QDate last(2023, 12, 31); last <= QDate(2024, 7, 1); last = last.addDays(9)) {
                const auto owed = splitAt(side, last);
                for (const QString &code : parties) {
                    qint64 expected = 0;
                    const QMap<QDate, qint64> &byDay = changes.value(code);
                    // QMap keeps the days in order, so summing stops at the first day after last
                    // and gives the debt at its close.
                    for (auto it = byDay.cbegin(); it != byDay.cend() && it.key() <= last; ++it)
                        expected += it.value();
                    const auto split = owed.value(code);
                    QVERIFY2(split.first == expected && split.second == expected,
                             qPrintable(QStringLiteral("%1 up to %2: closes %3, opens %4, owes %5")
                                            .arg(code, last.toString(Qt::ISODate))
                                            .arg(split.first)
                                            .arg(split.second)
                                            .arg(expected)));
                }
            }
        }
    }

    // A build that fails leaves the previous statement as it was.
    void failedBuildKeepsPreviousStatement()
    {
        loadExample(*m_server, Side::Customer);
        const StatementPeriod p = period("2024-01-15", "2024-04-30");
        // A first build whose rows must survive the failed one.
        buildOne(Side::Customer, K1, QStringLiteral("甲印务"), p);
        const QStringList before = statement(*m_local, K1);
        // Dropping the return line table makes the next build fail when it reads returns.
        execSql(*m_server, QStringLiteral("drop table dd_ckmxbth"));
        // The failure reaches the caller as DbError rather than being absorbed.
        QVERIFY_THROWS_EXCEPTION(DbError, buildAll(Side::Customer, p));
        // The earlier detail rows and the single summary row are still there after the failed
        // build.
        QCOMPARE(statement(*m_local, K1), before);
        QCOMPARE(summary(K1).size(), 1);
    }

    // Rows stamped with a time of day on a month's last day or on the period's end count in
    // that month and period; an end before the start gives the balance brought forward alone.
    void dayRanges_data()
    {
        // One document of 30 stamped 2024-01-31 10:00 and one payment of 20 stamped 2024-02-29
        // 15:00 are built over each period.
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<double>("opening");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("closing");
        for (Side side : {Side::Customer, Side::Supplier}) {
            const char *name = side == Side::Customer ? "receivables" : "payables";
            // The 10:00 document on January's last day counts in January: opening 0, subtotal 30,
            // closing 30.
            QTest::addRow("%s, the month's last day", name) << side << "2024-01-01"
                                                            << "2024-01-31" << 0.0 << 30.0 << 30.0;
            // The 15:00 payment on the period's end counts: opening 30, no sales, closing 30 - 20
            // = 10.
            QTest::addRow("%s, the period's end", name) << side << "2024-02-01"
                                                        << "2024-02-29" << 30.0 << 0.0 << 10.0;
            // A period from March back to February has no rows of its own, so it only brings
            // forward 10 and closes at 10.
            QTest::addRow("%s, end before start", name) << side << "2024-03-01"
                                                        << "2024-02-01" << 10.0 << 0.0 << 10.0;
        }
    }
    void dayRanges()
    {
        QFETCH(Side, side);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const StatementSide &s = StatementSide::of(side);
        addParty(*m_server, side, K1, QStringLiteral("甲印务"));
        addDocument(*m_server, side, false, QStringLiteral("D1"), K1, "2024-01-31",
                    {{QStringLiteral("纸"), QString(), QString(), 1, 30, 30}});
        addLedger(*m_server, side, QStringLiteral("CW1"), K1, QString(), QString(), 20,
                  "2024-02-29", QStringLiteral("admin"));
        const QVariantHash lineTime{
            {QStringLiteral("d"), QDateTime(QDate(2024, 1, 31), QTime(10, 0))}};
        // Stamps both the header and line tables with the time of day, so every date the build may
        // read carries it.
        for (const QString &table : {s.account.headerTable, s.account.lineTable})
            execSql(*m_server, QStringLiteral("update %1 set drq= :d").arg(table), lineTime);
        execSql(*m_server, QStringLiteral("update dd_hkb set djrq= :d"),
                {{QStringLiteral("d"), QDateTime(QDate(2024, 2, 29), QTime(15, 0))}});

        QString problem;
        // Goes through StatementPeriod::read, which accepts an end before the start, as
        // periodBoxes also checks.
        const std::optional<StatementPeriod> p = StatementPeriod::read(start, end, &problem);
        QVERIFY(p);
        buildOne(side, K1, QStringLiteral("甲印务"), *p);
        QTEST(opening(K1), "opening");
        // With no subtotal rows the sum is null, and coalesce turns it into 0.
        QTEST(local(QStringLiteral("select coalesce(sum(je),0) from x_cwmxb where strdrq='小计'"))
                  .toDouble(),
              "subtotal");
        QTEST(closing(K1), "closing");
        // The summary closing must agree with the total row.
        QTEST(local(QStringLiteral("select bqjyje from x_cwhzb")).toDouble(), "closing");
    }

    // Each month's subtotal follows every row of its last day, whatever their time of day: the
    // statement reads right after its build as it reads reopened or printed.
    void subtotalFollowsItsLastDay()
    {
        addParty(*m_server, Side::Customer, K1, QStringLiteral("甲印务"));
        const QString paper = QStringLiteral("纸");
        addDocument(*m_server, Side::Customer, false, QStringLiteral("D1"), K1, "2024-01-31",
                    {{paper, QString(), QString(), 1, 30, 30}});
        addDocument(*m_server, Side::Customer, false, QStringLiteral("D2"), K1, "2024-02-29",
                    {{paper, QString(), QString(), 1, 40, 40}});
        addLedger(*m_server, Side::Customer, QStringLiteral("CW1"), K1, QString(), QString(), 20,
                  "2024-01-31", QStringLiteral("admin"));
        addLedger(*m_server, Side::Customer, QStringLiteral("CW2"), K1, QString(), QString(), 10,
                  "2024-02-29", QStringLiteral("admin"));
        // 36000, 57600, 32400 and 54000 seconds are 10:00, 16:00, 9:00 and 15:00 on each month's
        // last day.
        const std::pair<const char *, QDateTime> times[] = {
            {"update dd_ckhzb set drq= :d where xsdh='D1'", day("2024-01-31").addSecs(36000)},
            {"update dd_ckmxb set drq= :d where xsdh='D1'", day("2024-01-31").addSecs(36000)},
            {"update dd_ckhzb set drq= :d where xsdh='D2'", day("2024-02-29").addSecs(57600)},
            {"update dd_ckmxb set drq= :d where xsdh='D2'", day("2024-02-29").addSecs(57600)},
            {"update dd_hkb set djrq= :d where zddh='CW1'", day("2024-01-31").addSecs(32400)},
            {"update dd_hkb set djrq= :d where zddh='CW2'", day("2024-02-29").addSecs(54000)}};
        for (const auto &[sql, time] : times)
            execSql(*m_server, QString::fromLatin1(sql), {{QStringLiteral("d"), time}});

        buildOne(Side::Customer, K1, QStringLiteral("甲印务"), period("2024-01-01", "2024-02-29"));
        // The date column as the grid shows it, beside the amounts.
        auto inOrder = [this](const QString &order) {
            Dataset q(m_local.get(), QStringLiteral("check"));
            q.setSql(QStringLiteral("select * from x_cwmxb order by ") + order);
            q.open();
            QStringList all;
            for (q.first(); !q.eof(); q.next())
                all << q.field(QStringLiteral("strdrq")).asString() + QLatin1Char('|') +
                           cell(q.field(QStringLiteral("je")).value()) + QLatin1Char('|') +
                           cell(q.field(QStringLiteral("yfkje")).value());
            return all;
        };
        const QStringList shown = inOrder(QStringLiteral("pxdrq,iid "));
        // Each subtotal follows both rows of its month's last day, and the shown dates keep their
        // time of day.
        QCOMPARE(shown, (QStringList{QStringLiteral("上期余额(欠款)|0|0"),
                                     QStringLiteral("2024-01-31 10:00:00|30|∅"),
                                     QStringLiteral("2024-01-31 9:00:00|∅|20"),
                                     QStringLiteral("小计|30|20"),
                                     QStringLiteral("2024-02-29 16:00:00|40|∅"),
                                     QStringLiteral("2024-02-29 15:00:00|∅|10"),
                                     QStringLiteral("小计|40|10"), QStringLiteral("总计|70|30")}));
        // Insertion order equals display order, so the statement looks the same whether it is read
        // sorted by iid or by pxdrq.
        QCOMPARE(inOrder(QStringLiteral("iid ")), shown);
    }

    void periodBoxes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("problem");
        // A start of only a space counts as empty.
        QTest::newRow("empty start") << QStringLiteral(" ") << QStringLiteral("2024-01-01")
                                     << QStringLiteral("账期开始日期不能为空！");
        QTest::newRow("empty end") << QStringLiteral("2024-01-01") << QString()
                                   << QStringLiteral("账期截止日期不能为空！");
        // 2024-02-30 has the right form but is no date.
        QTest::newRow("no start date")
            << QStringLiteral("2024-02-30") << QStringLiteral("2024-03-01")
            << QStringLiteral("账期开始日期不是有效的日期！");
        QTest::newRow("no end date") << QStringLiteral("2024-02-01") << QStringLiteral("明天")
                                     << QStringLiteral("账期截止日期不是有效的日期！");
        // An end before the start gives no problem and a valid period, so the build brings the
        // balance forward alone.
        QTest::newRow("end before start")
            << QStringLiteral("2024-1-5") << QStringLiteral("2024-01-04") << QString();
        // A month and day without leading zeros are accepted and read as 2024-01-05.
        QTest::newRow("lenient form")
            << QStringLiteral("2024-1-5") << QStringLiteral("2024-01-05") << QString();
    }

    void periodBoxes()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, problem);
        QString reason;
        const std::optional<StatementPeriod> p = StatementPeriod::read(start, end, &reason);
        // The message must match exactly, and is empty when the boxes are accepted.
        QCOMPARE(reason, problem);
        // A period is returned if and only if there is no problem.
        QCOMPARE(p.has_value(), problem.isEmpty());
        if (p)
            QCOMPARE(p->start, day("2024-01-05"));
    }
};

// TestStatementBuild is declared in this .cpp with Q_OBJECT, so the moc output for it has to be
// included here.
QTEST_MAIN(TestStatementBuild)
#include "tst_statementbuild.moc"
