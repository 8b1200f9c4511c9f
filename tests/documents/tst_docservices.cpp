/*
 * Tests the document services: saving, deleting, loading, neighbour numbers, print staging,
 * spreadsheet line import and line amount text. Each test runs on a fresh server that holds
 * supplier G1 with an opening debt of 100, supplier G2, and goods A with stock 10 and a price of
 * 2.5. A test writes work lines into WorkTable and saves through ServiceCase::save, which calls
 * SaveDocument. It then reads the stored headers, lines, ledger rows (dd_hkb), stock (dd_kcb) and
 * partner totals back with plain SQL. store() and forceFailure() set up server states the services
 * must handle: headers written by other windows, and statements that fail or change no row.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/partnerbook.h"
#include "documents/dockind.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "documents/lineimport.h"
#include "documents/printstaging.h"
#include "documents/worktable.h"
#include "platform/db/statement.h"
#include "platform/grid/xlswriter.h"
#include "platform/text/money.h"
#include "stockin/stockinkind.h"
#include "stockout/stockoutkinds.h"
#include "tests/documents/servicecase.h"
#include "tests/support/goodsline.h"
#include "tests/support/localzone.h"
#include "tests/support/programfixture.h"
#include "tests/support/sql.h"
#include "tests/support/testheader.h"

#include <QFile>
#include <QtTest>
#include <memory>

namespace {

// The document date used by most tests; the fixed numbers RK241205… and the date text 2024-12-05
// in the checks match it.
const QDate Day(2024, 12, 5);

} // namespace

// ServiceCase supplies m_fixture and the start, value, stock, count, lines and save helpers.
class TestDocServices : public QObject, private ServiceCase
{
    Q_OBJECT

private:
    // From now on every statement `event` ("insert", "update of yqqzje") on the table fails,
    // as a server that fails halfway through a save; `skipped`: changes no row instead, as a
    // row missing or kept from changing.
    void forceFailure(const QString &event, const QString &table, bool skipped = false)
    {
        // A separate server connection; the trigger is a schema object, so it also fires on the
        // services' own connection.
        const std::unique_ptr<Connection> c = m_fixture->database().openServer();
        // PostgreSQL needs a trigger function. In a row-level BEFORE trigger, returning null skips
        // that row's change, while raising an exception aborts the statement.
        if (m_fixture->database().isPostgres()) {
            execSql(*c, QStringLiteral("create function forced() returns trigger language plpgsql "
                                       "as $$ begin %1; end $$")
                            .arg(skipped ? QStringLiteral("return null")
                                         : QStringLiteral("raise exception 'forced'")));
            execSql(*c, QStringLiteral("create trigger forced before %1 on %2 for each row "
                                       "execute function forced()")
                            .arg(event, table));
        } else {
            // SQLite's RAISE(IGNORE) skips the row and RAISE(ABORT, …) fails the statement. Both
            // the function and the trigger are named forced, so this can run once per server.
            execSql(*c, QStringLiteral("create trigger forced before %1 on %2 begin select "
                                       "raise(%3); end")
                            .arg(event, table,
                                 skipped ? QStringLiteral("ignore")
                                         : QStringLiteral("abort, 'forced'")));
        }
    }
    // A stored header of the kind, as another window or an older save left it.
    void store(const DocKind &kind, const QString &number, const QString &partner, double amount,
               double paid, double debtBefore, const QString &sfqc = QString())
    {
        // ljqkje is computed here as debt before + amount − paid; for example, store(…, 10, 0,
        // 100) stores 110.
        m_fixture->serverExec(
            QStringLiteral("insert into %1(%2,khbh,je,%3,yqqzje,ljqkje,sfqc,drq) "
                           "values(:n,:k,:je,:p,:b,:a,:q,:d)")
                .arg(kind.headerTable, kind.keyColumn, kind.account.paidHeaderColumn),
            {{"n", number},
             {"k", partner},
             {"je", amount},
             {"p", paid},
             {"b", debtBefore},
             {"a", debtBefore + amount - paid},
             {"q", sfqc},
             {"d", QDateTime(Day, QTime(0, 0))}});
        // The partner's total counts it, as a save would have made it.
        const PartnerAccount account = kind.account;
        // Only documents that are not opening-balance documents add their amount to the partner's
        // total; nothing is added to the paid total.
        if (sfqc.isEmpty())
            m_fixture->serverExec(
                QStringLiteral("update %1 set %2=%2+ :je where %3= :k")
                    .arg(account.partnerTable, account.totalColumn, account.partnerKey),
                {{"je", amount}, {"k", partner}});
    }

private slots:
    // Every test starts from the same rows with the server's default character type.
    void init() { start(); }
    // G1 owes 100 at opening (qcqkje), G2 owes nothing, and A starts with stock 10 and price 2.5.
    // ServiceCase::start drops any previous fixture first, so calling this again inside a test
    // replaces the server.
    void start(const QString &characterType = QString())
    {
        ServiceCase::start({"insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','名称G1',100)",
                            "insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G2','名称G2',0)",
                            "insert into dd_kcb(spbh,kcsl) values('A',10)",
                            "insert into dd_spmcb(spbh,spmc,jhdj) values('A','物料A',2.5)"},
                           characterType);
    }
    // Drops the server so that the next test's init starts clean.
    void cleanup() { m_fixture.reset(); }

    // The third argument passed to LineAmountText is the line's current amount, "9".
    void lineAmount_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::newRow("product") << "3"
                                 << "2.5"
                                 << "7.5";
        QTest::newRow("empty quantity") << ""
                                        << "2.5"
                                        << "0";
        QTest::newRow("zero price") << "3"
                                    << "0"
                                    << "0";
        // A quantity that is not a number leaves the current amount "9" as it was.
        QTest::newRow("not a number keeps the amount") << "3x"
                                                       << "2"
                                                       << "9";
        // 3 × 0.125 keeps all three decimals.
        QTest::newRow("not rounded") << "3"
                                     << "0.125"
                                     << "0.375";
    }
    void lineAmount()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QCOMPARE(LineAmountText(quantity, price, QStringLiteral("9")), amount);
    }

    void newSave_data()
    {
        QTest::addColumn<double>("paid");
        QTest::newRow("paid nothing") << 0.0;
        QTest::newRow("paid") << 30.0;
    }
    void newSave()
    {
        // Rows: nothing paid, and 30 paid.
        QFETCH(double, paid);
        // An opening-balance document and a customer's ledger row with the same code must not
        // count in the supplier's totals.
        store(StockInKind(), QStringLiteral("RK2412010010001"), QStringLiteral("G1"), 100, 0, 0,
              QStringLiteral("Y"));
        m_fixture->serverExec(QStringLiteral("insert into dd_hkb(zddh,khbh,bz,hkje) "
                                             "values('CW1','G1','应收款',7)"));
        // Numbers are dated Day.
        const QString number = NewStockInNumber(Day);
        // A: 4 × 2.5 = 10 and B: 2 × 3 = 6, so the document is 16. The debt before is G1's opening
        // 100, without the 100 of the opening document or the 7 of the customer row, so the debt
        // after is 116 − paid.
        const SaveOutcome out =
            save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), paid), false,
                 {goodsLine("A", 4, 2.5), goodsLine("B", 2, 3)});
        QCOMPARE(out.number, number);
        QCOMPARE(out.debtBefore, 100.0);
        QCOMPARE(out.debtAfter, 116.0 - paid);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_rkmxb where ddbh= :n"), {{"n", number}}),
            2);
        // A goes from 10 to 14; B had no stock row and gets one with 2.
        QCOMPARE(stock(QStringLiteral("A")), 14.0);
        QCOMPARE(stock(QStringLiteral("B")), 2.0);
        // The new stock row gets the warehouse 总仓 and no production date.
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select ckmc from dd_kcb where spbh='B'"))
                     .toString(),
                 QStringLiteral("总仓"));
        QVERIFY(m_fixture->serverValue(QStringLiteral("select scrq from dd_kcb where spbh='B'"))
                    .isNull());
        QCOMPARE(value(QStringLiteral("select je from dd_rkhzb where ddbh= :n"), {{"n", number}}),
                 16.0);
        QCOMPARE(value(QStringLiteral("select sl from dd_rkhzb where ddbh= :n"), {{"n", number}}),
                 6.0);
        QCOMPARE(
            value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            116.0 - paid);
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select ddzt from dd_rkhzb where ddbh= :n"),
                                   {{"n", number}})
                     .toString(),
                 QStringLiteral("未打印"));
        // A ledger row for the payment exists only when something was paid.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb where qkdh= :n and xh=1 and "
                                      "bz='应付款' and zy='货款'"),
                       {{"n", number}}),
                 paid != 0 ? 1 : 0);
        // zjhje is 16 because store() left the opening document out of the total; zfkje is what
        // was paid.
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 16.0);
        QCOMPARE(value(QStringLiteral("select zfkje from dd_gysmcb where gysbh='G1'")), paid);
        // currentDebt counts in cents: with 30 paid, 116 − 30 gives 8600.
        QCOMPARE(PartnerBook::currentDebt(StockInKind().account, QStringLiteral("G1")),
                 Money::cents(116.0 - paid));
        // The work lines carry the header after the save.
        const QList<QVariantHash> stamped = WorkTable(StockInKind()).lines();
        QCOMPARE(stamped.first().value("khbh").toString(), QStringLiteral("G1"));
        QCOMPARE(stamped.first().value("ddbh").toString(), number);
    }

    // What was paid is kept in cents, halves away from zero, on the document and its ledger
    // row; the header's totals are those the status bar shows, not a sum of doubles.
    void keptInCents_data()
    {
        // Rows: sales or stock-in, the paid amount typed, and the value expected to be kept.
        QTest::addColumn<bool>("sales");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("kept");
        QTest::newRow("payables, third decimal") << false << 12.345 << 12.35;
        QTest::newRow("payables, half a cent below in binary") << false << 2.675 << 2.68;
        QTest::newRow("receivables, half a cent") << true << 0.005 << 0.01;
        QTest::newRow("receivables, a cent and a half") << true << 1.005 << 1.01;
    }
    void keptInCents()
    {
        QFETCH(bool, sales);
        QFETCH(double, paid);
        QFETCH(double, kept);
        // K1 owes 100 at opening, like G1, so both kinds start from a debt of 100.
        m_fixture->serverExec(
            QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','客户',100)"));
        const DocKind &kind = sales ? SalesKind() : StockInKind();
        const QString number = sales ? NewStockOutNumber(Day) : NewStockInNumber(Day);
        // The quantities 0.1 + 0.2 add up to 0.30000000000000004 in doubles, yet the header must
        // hold exactly 0.3.
        const SaveOutcome out =
            save(kind,
                 testHeader(number, Day, sales ? QStringLiteral("K1") : QStringLiteral("G1"), paid),
                 false, {goodsLine("A", 0.1, 1), goodsLine("A", 0.2, 1)});
        // The placeholders are %1 header table, %2 key column and %3 paid column. Seventeen
        // significant digits make any binary residue show.
        const auto stored = [&](const QString &sql) {
            return QString::number(
                value(sql.arg(kind.headerTable, kind.keyColumn, kind.account.paidHeaderColumn),
                      {{"n", number}}),
                'g', 17);
        };
        const auto exactly = [](double v) { return QString::number(v, 'g', 17); };
        QCOMPARE(stored(QStringLiteral("select je from %1 where %2= :n")), exactly(0.3));
        QCOMPARE(stored(QStringLiteral("select sl from %1 where %2= :n")), exactly(0.3));
        QCOMPARE(stored(QStringLiteral("select %3 from %1 where %2= :n")), exactly(kept));
        QCOMPARE(stored(QStringLiteral("select hkje from dd_hkb where qkdh= :n")), exactly(kept));
        // For the first row: 100.3 − 12.35 rounded gives 87.95.
        QCOMPARE(exactly(out.debtAfter), exactly(Money::rounded(100.3 - kept)));
    }

    void resaveMovesStockByTheDifference()
    {
        // First save: A 5, paid 10, so the stock of A is 15.
        const QString number = NewStockInNumber(Day);
        save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 10), false,
             {goodsLine("A", 5, 1)});
        m_fixture->serverExec(QStringLiteral("update dd_rkhzb set yfkje=3,wfkje=2 where ddbh= :n"),
                              {{"n", number}});
        // Re-save with 8 + 1 = 9. The stock moves by 9 − 5 = 4, from 15 to 19, not by the whole 9.
        const SaveOutcome out =
            save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 0), true,
                 {goodsLine("A", 8, 1), goodsLine("A", 1, 1)});
        QCOMPARE(out.number, number);
        QCOMPARE(stock(QStringLiteral("A")), 19.0);
        QCOMPARE(out.debtBefore, 100.0); // the stored debt before is kept
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_rkmxb where ddbh= :n"), {{"n", number}}),
            2);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb")), 1);
        // Reads 0 once the paid amount is 0.
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb where qkdh= :n"), {{"n", number}}),
                 0.0);
        QCOMPARE(
            value(QStringLiteral("select yfkje from dd_rkhzb where ddbh= :n"), {{"n", number}}),
            3.0);
        // G1's totals hold the re-saved 9 in place of 5, and the paid total drops from 10 to 0.
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 9.0);
        QCOMPARE(value(QStringLiteral("select zfkje from dd_gysmcb where gysbh='G1'")), 0.0);
    }

    // Codes that differ in the case of a letter beyond ASCII are two goods where the database
    // folds the ASCII letters only (SQLite, PostgreSQL in the character type C) and one where it
    // folds every letter (PostgreSQL in a UTF-8 one, İ to i included): each line moves the stock
    // of its own goods, and the delete takes each back.
    void goodsCodesAsTheDatabaseComparesThem_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The character type applies to PostgreSQL only.
        QTest::addColumn<QString>("characterType"); // PostgreSQL's; empty: the server's UTF-8
        QTest::newRow("accented") << QStringLiteral("É1") << QStringLiteral("é1") << QString();
        QTest::newRow("accented, C")
            << QStringLiteral("É1") << QStringLiteral("é1") << QStringLiteral("C");
        QTest::newRow("dotted I") << QStringLiteral("İ1") << QStringLiteral("i1") << QString();
        QTest::newRow("dotted I, C")
            << QStringLiteral("İ1") << QStringLiteral("i1") << QStringLiteral("C");
        QTest::newRow("full-width") << QStringLiteral("Ｂ1") << QStringLiteral("ｂ1") << QString();
    }
    void goodsCodesAsTheDatabaseComparesThem()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, characterType);
        // Replaces the server that init made with one in the requested character type.
        if (!characterType.isEmpty())
            start(characterType);
        // Only PostgreSQL in a UTF-8 character type folds these codes into one goods.
        const bool one = m_fixture->database().isPostgres() && characterType.isEmpty();
        const QString number = NewStockInNumber(Day);
        // 3 of the first code and 4 of the second: 7 on one row when the codes fold together, 3
        // and 4 on two rows when they don't.
        save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 0), false,
             {goodsLine(first, 3, 1), goodsLine(second, 4, 1)});
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh<>'A'")), one ? 1 : 2);
        QCOMPARE(stock(first), one ? 7.0 : 3.0);
        QCOMPARE(stock(second), one ? 7.0 : 4.0);
        // Deleting takes each line's quantity back, so every stock row these lines touched ends at
        // 0.
        QVERIFY(DeleteDocument(StockInKind(), number, storedVersion(StockInKind(), number)));
        QCOMPARE(stock(first), 0.0);
        QCOMPARE(stock(second), 0.0);
    }

    // The document's dates are stored as typed, on a new save and on a re-save, with the
    // workstation east of the server.
    // Dates keep their day and time on both databases; texts shaped like them stay texts.
    void datesAreStoredAsTyped()
    {
        // The workstation runs at UTC+8 while the PostgreSQL session runs at UTC, so any
        // conversion between the two zones would change the hour or the day read back.
        const LocalZone zone("Asia/Shanghai");
        if (m_fixture->database().isPostgres())
            Statement(*dbhouse->adoconn,
                      QStringLiteral("select set_config('timezone','UTC',false)"))
                .exec();
        // 2024-11-05 08:30, the text in params "m".
        const QDateTime made(Day.addDays(-30), QTime(8, 30));
        QVariantHash line = goodsLine("B", 2, 3);
        line.insert(QStringLiteral("scrq"), made);
        // Texts shaped like date-times stay texts on their way through the work table.
        const QString dateShaped = QStringLiteral("2024-01-05 12:00:00");
        line.insert(QStringLiteral("spmc"), dateShaped);
        line.insert(QStringLiteral("bzsm"), dateShaped);
        const QString number = NewStockInNumber(Day);
        // A new save, then a re-save of the same number, so both paths store the dates.
        save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 5), false, {line});
        save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 5), true, {line});
        // cast(… as varchar(19)) gives yyyy-MM-dd hh:mm:ss on both databases, and these are the
        // texts expected.
        const QVariantHash params{{"n", number},
                                  {"d", QStringLiteral("2024-12-05 00:00:00")},
                                  {"m", QStringLiteral("2024-11-05 08:30:00")}};
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb where ddbh= :n and "
                                      "cast(drq as varchar(19))= :d"),
                       params),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkmxb where ddbh= :n and "
                                      "cast(drq as varchar(19))= :d and "
                                      "cast(scrq as varchar(19))= :m"),
                       params),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb where qkdh= :n and "
                                      "cast(djrq as varchar(19))= :d"),
                       params),
                 1);
        // The stock row of B takes its production date from the line.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='B' and "
                                      "cast(scrq as varchar(19))= :m"),
                       params),
                 1);
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select spmc||'|'||bzsm from dd_rkmxb "
                                                       "where ddbh= :n"),
                                        {{"n", number}}),
                 QVariant(dateShaped + QLatin1Char('|') + dateShaped));
        // Loads the stored lines back into the work table, replacing what the save left there.
        DocLoader::loadLines(StockInKind(), number);
        const QVariantHash loaded = WorkTable(StockInKind()).lines().value(0);
        QCOMPARE(loaded.value(QStringLiteral("spmc")), QVariant(dateShaped));
        QCOMPARE(loaded.value(QStringLiteral("bzsm")), QVariant(dateShaped));
    }

    void numberTakenMeanwhileGivesTheNextFree()
    {
        // Without a date argument.
        const QString number = NewStockInNumber();
        // The number just handed out is taken by another workstation before the save.
        store(StockInKind(), number, QStringLiteral("G2"), 50, 0, 0); // another workstation
        // Read after the insert, so it skips the taken number.
        const QString nextFree = NewStockInNumber();
        // A new save of the taken number gets the next free one instead and does not touch G2's
        // header.
        const SaveOutcome out =
            save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 0), false,
                 {goodsLine("A", 1, 1)});
        QVERIFY(nextFree != number);
        QCOMPARE(out.number, nextFree);
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select khbh from dd_rkhzb where ddbh= :n"),
                                   {{"n", number}})
                     .toString(),
                 QStringLiteral("G2"));
        QCOMPARE(value(QStringLiteral("select je from dd_rkhzb where ddbh= :n"), {{"n", number}}),
                 50.0);
        // The work lines carry the number actually used, not the one typed.
        QCOMPARE(WorkTable(StockInKind()).lines().first().value("ddbh").toString(), out.number);
    }

    void openingDocumentIsRefused()
    {
        // The kind has an opening-balance document under this number.
        store(StockInKind(), QStringLiteral("RK2412050010001"), QStringLiteral("G1"), 100, 0, 0,
              QStringLiteral("Y"));
        QVERIFY(IsOpeningDocument(StockInKind(), QStringLiteral("RK2412050010001")));
        lines(StockInKind(), {goodsLine("A", 1, 1)});
        // Both saving and deleting it throw; the checks below show its amount and the stock
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 SaveDocument(StockInKind(),
                                              testHeader(QStringLiteral("RK2412050010001"), Day,
                                                         QStringLiteral("G1"), 0),
                                              true));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            DeleteDocument(StockInKind(), QStringLiteral("RK2412050010001"),
                           storedVersion(StockInKind(), QStringLiteral("RK2412050010001"))));
        QCOMPARE(value(QStringLiteral("select je from dd_rkhzb")), 100.0);
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
    }

    // Supplier G1 has A (day 4) and C (day 6); G2 has B (day 5, another operator). Operator
    // 007 re-saves A on day 5: C follows A, B stays as it was.
    void chainAcrossDaysAndOperators()
    {
        // A: G1, 10, paid 0, debt before 100, so ljqkje 110. B (G2): 40. C: G1, 20, paid 5, debt
        // before 110, so ljqkje 125.
        store(StockInKind(), QStringLiteral("RK2412040010001"), QStringLiteral("G1"), 10, 0, 100);
        store(StockInKind(), QStringLiteral("RK2412050070003"), QStringLiteral("G2"), 40, 0, 0);
        store(StockInKind(), QStringLiteral("RK2412060010004"), QStringLiteral("G1"), 20, 5, 110);
        // A's stored line of 1, which the re-save measures its stock change against.
        m_fixture->serverExec(QStringLiteral("insert into dd_rkmxb(ddbh,spbh,sl) "
                                             "values('RK2412040010001','A',1)"));
        OperatorId = QStringLiteral("007");
        // A re-saved at 30, paid 0, keeps its debt before of 100, so its debt after is 130. C then
        // chains from it: yqqzje 130 and ljqkje 130 + 20 − 5 = 145.
        const SaveOutcome out =
            save(StockInKind(),
                 testHeader(QStringLiteral("RK2412040010001"), Day, QStringLiteral("G1"), 0), true,
                 {goodsLine("A", 30, 1)});
        QCOMPARE(out.debtAfter, 130.0);
        QCOMPARE(value(QStringLiteral("select yqqzje from dd_rkhzb where ddbh='RK2412060010004'")),
                 130.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh='RK2412060010004'")),
                 145.0);
        // G2's document is left out of G1's chain.
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh='RK2412050070003'")),
                 40.0);
        // 10 + (30 − 1) = 39.
        QCOMPARE(stock(QStringLiteral("A")), 39.0);

        // Deleting A chains C from A's debt before.
        const QString deleted = QStringLiteral("RK2412040010001");
        // Read once and used twice: the second delete at 609 gets the same, now stale, version and
        // must return false.
        const QString version = storedVersion(StockInKind(), deleted);
        QVERIFY(DeleteDocument(StockInKind(), deleted, version));
        // C chains from A's debt before, 100: ljqkje 100 + 20 − 5 = 115.
        QCOMPARE(value(QStringLiteral("select yqqzje from dd_rkhzb where ddbh='RK2412060010004'")),
                 100.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_rkhzb where ddbh='RK2412060010004'")),
                 115.0);
        // 39 − 30 = 9.
        QCOMPARE(stock(QStringLiteral("A")), 9.0);
        // Totals went 10 + 20 = 30, to 50 after the re-save, and back to 20 once A's 30 is gone.
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 20.0);
        QVERIFY(!DeleteDocument(StockInKind(), deleted, version));
    }

    void deleteReversesEverything()
    {
        // A 5 + 3 = 8, paid 12, so the stock of A is 18.
        const QString number = NewStockInNumber(Day);
        save(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 12), false,
             {goodsLine("A", 5, 1), goodsLine("A", 3, 1)});
        // A second payment row of 4 for the document, written outside the save together with G1's
        // paid total.
        m_fixture->serverExec(QStringLiteral("insert into dd_hkb(zddh,qkdh,khbh,bz,hkje,xh) "
                                             "values('CWX',:n,'G1','应付款',4,2)"),
                              {{"n", number}});
        m_fixture->serverExec(
            QStringLiteral("update dd_gysmcb set zfkje=zfkje+4 where gysbh='G1'"));
        // The delete removes all the document's ledger rows, the outside one included, and takes
        // both totals back to 0.
        QVERIFY(DeleteDocument(StockInKind(), number, storedVersion(StockInKind(), number)));
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_hkb where qkdh= :n"), {{"n", number}}),
            0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkmxb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb")), 0);
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 0.0);
        QCOMPARE(value(QStringLiteral("select zfkje from dd_gysmcb where gysbh='G1'")), 0.0);
    }

    // A statement of the save fails, or one that must change a row changes none: the save
    // stops, says which row, and leaves everything as it was.
    void failureAtTheLastStatementChangesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<QString>("message"); // empty: the server's own
        // The message a check gives when its statement changed no row; each row puts the object
        // named in front of it.
        const QString unchanged = QStringLiteral("没有找到或未能更新，本次没有改动任何数据。");
        // The re-chain of the later document is the last statement of the save.
        QTest::newRow("the last statement fails") << "update of yqqzje"
                                                  << "dd_rkhzb" << false << QString();
        QTest::newRow("a later document's debts unchanged")
            << "update of yqqzje"
            << "dd_rkhzb" << true << QStringLiteral("单据RK2412090010001的欠款") + unchanged;
        QTest::newRow("a line's stock row unchanged")
            << "update of kcsl"
            << "dd_kcb" << true << QStringLiteral("商品A的库存") + unchanged;
        QTest::newRow("the supplier's totals unchanged")
            << "update of zjhje"
            << "dd_gysmcb" << true << QStringLiteral("往来单位G1的累计金额") + unchanged;
    }
    void failureAtTheLastStatementChangesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        QFETCH(bool, skipped);
        QFETCH(QString, message);
        // A later G1 document, dated the 9th, that a save dated Day must re-chain; store adds its
        // 1 to zjhje.
        store(StockInKind(), QStringLiteral("RK2412090010001"), QStringLiteral("G1"), 1, 0, 0);
        // Set after store, so only the save meets the failure.
        forceFailure(event, table, skipped);
        const QString number = QStringLiteral("RK2412050010001");
        // B has no stock row, so a partial save would leave one behind.
        lines(StockInKind(), {goodsLine("A", 5, 1), goodsLine("B", 1, 1)});
        try {
            // A new save; returning normally fails the test.
            SaveDocument(StockInKind(), testHeader(number, Day, QStringLiteral("G1"), 9), false);
            QFAIL("saved");
        } catch (const std::exception &error) {
            if (!message.isEmpty())
                QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='B'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkmxb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb")), 0);
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 1.0);
        // The work lines are kept for another try.
        QCOMPARE(WorkTable(StockInKind()).lines().size(), 2);
        // The connection is usable again afterwards.
        QCOMPARE(PartnerBook::currentDebt(StockInKind().account, QStringLiteral("G1")), 10100);
    }

    void salesSaveAndDeleteLeaveStockAlone()
    {
        m_fixture->serverExec(
            QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','客户',50)"));
        // The first sales number for Day.
        const QString number = NewStockOutNumber(Day);
        DocHeader h = testHeader(number, Day, QStringLiteral("K1"), 20);
        // The settlement is emptied; with it empty, the stored xslx reads 批发.
        h.settlement.clear();
        // 2 × 10 = 20, all received: the debt stays 50 + 20 − 20 = 50 and the stock of A stays 10.
        const SaveOutcome out = save(SalesKind(), h, false, {goodsLine("A", 2, 10)});
        QCOMPARE(out.debtBefore, 50.0);
        QCOMPARE(out.debtAfter, 50.0);
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select sgdh from dd_hkb where qkdh= :n and "
                                                  "bz='应收款'"),
                                   {{"n", number}})
                     .toString(),
                 QStringLiteral("货款"));
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select xslx from dd_ckhzb where xsdh= :n"),
                                   {{"n", number}})
                     .toString(),
                 QStringLiteral("批发"));
        QCOMPARE(
            value(QStringLiteral("select bcskje from dd_ckhzb where xsdh= :n"), {{"n", number}}),
            20.0);
        QCOMPARE(value(QStringLiteral("select zxsje from dd_khmcb where khbh='K1'")), 20.0);
        QCOMPARE(value(QStringLiteral("select zskje from dd_khmcb where khbh='K1'")), 20.0);
        // Deleting removes the receipt and the lines, and brings the received total back to 0.
        QVERIFY(DeleteDocument(SalesKind(), number, storedVersion(SalesKind(), number)));
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckmxb")), 0);
        QCOMPARE(value(QStringLiteral("select zskje from dd_khmcb where khbh='K1'")), 0.0);
    }

    void requisitionLowersStockAndGivesItBack()
    {
        // Staff member 001, the requisition's partner code.
        m_fixture->serverExec(QStringLiteral("insert into dd_ywyb(bh,xm) values('001','李四')"));
        const QString number = NewRequisitionNumber(Day);
        // A: 10 − 5 = 5. C has no stock row and gets one at −2.
        save(RequisitionKind(), testHeader(number, Day, QStringLiteral("001"), 0), false,
             {goodsLine("A", 5, 1), goodsLine("C", 2, 1)});
        QCOMPARE(stock(QStringLiteral("A")), 5.0);
        QCOMPARE(stock(QStringLiteral("C")), -2.0);
        // The re-save drops C's line, so C gets its 2 back; A goes to 10 − 8 = 2.
        save(RequisitionKind(), testHeader(number, Day, QStringLiteral("001"), 0), true,
             {goodsLine("A", 8, 1)});
        QCOMPARE(stock(QStringLiteral("A")), 2.0);
        QCOMPARE(stock(QStringLiteral("C")), 0.0);
        // Requisitions write no ledger rows.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb")), 0);
        const QString version = storedVersion(RequisitionKind(), number);
        QVERIFY(DeleteDocument(RequisitionKind(), number, version));
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
        // A second delete with the same version returns false and moves no stock.
        QVERIFY(!DeleteDocument(RequisitionKind(), number, version));
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
    }

    // A stock-out re-save that fails at its last statement leaves the stored document, its
    // receipt, the customer's totals and the stock as they were, and the work lines.
    void stockOutFailureAtTheLastStatement_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        // Rows: the sales failure hits the customer totals; the requisition failure hits the
        // insert into dd_ckhzbll.
        QTest::newRow("sales: customer totals") << true << "update of zxsje"
                                                << "dd_khmcb";
        QTest::newRow("requisition: header") << false << "insert"
                                             << "dd_ckhzbll";
    }
    void stockOutFailureAtTheLastStatement()
    {
        QFETCH(bool, sales);
        QFETCH(QString, event);
        QFETCH(QString, table);
        // K1 and staff member 001 both exist, so one set of rows serves both kinds.
        m_fixture->serverExec(
            QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','客户',500)"));
        m_fixture->serverExec(QStringLiteral("insert into dd_ywyb(bh,xm) values('001','李四')"));
        const DocKind &kind = sales ? SalesKind() : RequisitionKind();
        const QString code = sales ? QStringLiteral("K1") : QStringLiteral("001");
        const QString number = sales ? NewStockOutNumber(Day) : NewRequisitionNumber(Day);
        // First save: A 4 × 5, paid 20.
        save(kind, testHeader(number, Day, code, 20), false, {goodsLine("A", 4, 5)});
        // Eight values read as text: the line count and total quantity, the header amount, the
        // stock of A, the number of stock rows (which B would raise), the ledger sum and the
        // customer's two totals.
        const auto snapshot = [&] {
            QStringList values;
            for (const QString &sql : {QStringLiteral("select count(*) from ") + kind.lineTable,
                                       QStringLiteral("select sum(sl) from ") + kind.lineTable,
                                       QStringLiteral("select je from ") + kind.headerTable,
                                       QStringLiteral("select kcsl from dd_kcb where spbh='A'"),
                                       QStringLiteral("select count(*) from dd_kcb"),
                                       QStringLiteral("select sum(hkje) from dd_hkb"),
                                       QStringLiteral("select zxsje from dd_khmcb"),
                                       QStringLiteral("select zskje from dd_khmcb")})
                values << m_fixture->serverValue(sql).toString();
            return values;
        };
        const QStringList before = snapshot();
        // Installed after the first save, so only the re-save meets it.
        forceFailure(event, table);
        // The re-save would change A to 9, add B and set paid to 35; it must throw.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 save(kind, testHeader(number, Day, code, 35), true,
                                      {goodsLine("A", 9, 5), goodsLine("B", 1, 1)}));
        QCOMPARE(snapshot(), before);
        // The work table still holds the failed save's two lines.
        QCOMPARE(WorkTable(kind).lines().size(), 2);
    }

    // Customer K1: A, then the opening-balance document, then B. A re-save of A with more
    // received chains A from the opening amount, B from A, and leaves the opening document as
    // the customer editor wrote it.
    void salesChainSkipsTheOpeningDocument()
    {
        // K1's opening amount is 500.
        m_fixture->serverExec(
            QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','客户',500)"));
        const QString k1 = QStringLiteral("K1");
        // A: 100 owed, ljqkje 100. The opening document (500) is not counted in zxsje. B: 40, paid
        // 10, debt before 100, so ljqkje 130.
        store(SalesKind(), QStringLiteral("CK2412010010001"), k1, 100, 0, 0);
        store(SalesKind(), QStringLiteral("CK2412020010001"), k1, 500, 0, 0, QStringLiteral("Y"));
        store(SalesKind(), QStringLiteral("CK2412030010001"), k1, 40, 10, 100);
        // A's stored line, quantity 1, so the re-save finds a stock change of 1 → 2 that sales
        // must not apply.
        m_fixture->serverExec(QStringLiteral("insert into dd_ckmxb(xsdh,khbh,spbh,sl,je) "
                                             "values('CK2412010010001','K1','A',1,100)"));
        // A becomes 2 × 50 = 100, paid 60. Its debt before is the opening 500 and its debt after
        // is 500 + 100 − 60 = 540.
        const SaveOutcome out =
            save(SalesKind(), testHeader(QStringLiteral("CK2412010010001"), Day, k1, 60), true,
                 {goodsLine("A", 2, 50)});
        QCOMPARE(out.debtBefore, 500.0);
        QCOMPARE(out.debtAfter, 540.0);
        // B follows A: yqqzje 540 and ljqkje 540 + 40 − 10 = 570.
        QCOMPARE(value(QStringLiteral("select yqqzje from dd_ckhzb where xsdh='CK2412030010001'")),
                 540.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh='CK2412030010001'")),
                 570.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh='CK2412020010001'")),
                 500.0);
        // Sales leave out the opening document; the opening debt counts once.
        QCOMPARE(value(QStringLiteral("select zxsje from dd_khmcb")), 140.0);
        // 140 − 60 + 500 = 580, the received 60 coming from the re-save.
        QCOMPARE(value(QStringLiteral("select zxsje-zskje+qcqkje from dd_khmcb")), 580.0);
        QCOMPARE(stock(QStringLiteral("A")), 10.0);
    }

    void loaderAndNeighbours()
    {
        // Dated today rather than Day, with sequence 0002; 0001 is never stored.
        const QString number = QStringLiteral("RK") + QDate::currentDate().toString("yyMMdd") +
                               QStringLiteral("0010002");
        DocHeader h = testHeader(number, Day, QStringLiteral("G1"), 7);
        h.orderNumber = QStringLiteral("PO1");
        QVariantHash taxed = goodsLine("A", 1, 2);
        // A 13% tax on a line amount of 1 × 2 = 2, which gives 0.26.
        taxed.insert(QStringLiteral("slz"), 13.0);
        taxed.insert(QStringLiteral("se"), 0.26);
        save(StockInKind(), h, false, {taxed});
        // Loads the stored lines back into the work table.
        DocLoader::loadLines(StockInKind(), number);
        const QList<QVariantHash> loaded = WorkTable(StockInKind()).lines();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().value("slz").toDouble(), 13.0);
        QCOMPARE(loaded.first().value("se").toDouble(), 0.26);
        QVERIFY(loaded.first().value("scrq").isNull());
        const auto stored = DocLoader::readHeader(StockInKind(), number);
        QVERIFY(stored);
        QCOMPARE(stored->orderNumber, QStringLiteral("PO1"));
        QCOMPARE(stored->paid, 7.0);
        QCOMPARE(stored->warehouse, QStringLiteral("总仓"));
        // An unknown number gives an empty result, not 0.
        QCOMPARE(*DocLoader::readPayment(number, true), 7.0);
        QVERIFY(!DocLoader::readPayment(number + "9", true));

        // From 0002 one step back gives 0001; from 0001 back, and from 9999 forward, nothing.
        QCOMPARE(DocLoader::neighbourNumber(StockInKind(), number, -1), number.left(11) + "0001");
        QCOMPARE(DocLoader::neighbourNumber(StockInKind(), number.left(11) + "0001", -1),
                 QString());
        QCOMPARE(DocLoader::neighbourNumber(StockInKind(), number.left(11) + "9999", 1), QString());
        QVERIFY(!DocLoader::isPastLast(StockInKind(), number));
        // Of these two numbers, only 0003, the one past 0002, counts as past the last.
        QVERIFY(DocLoader::isPastLast(StockInKind(), number.left(11) + "0003"));
    }

    void twelvePagesPrintInPageOrder()
    {
        QList<QVariantHash> workLines;
        for (int i = 1; i <= 115; ++i) {
            // The line amounts are forced to 0.13, although 1 × 0.125 would give 0.125.
            QVariantHash line = goodsLine(QStringLiteral("G%1").arg(i), 1, 0.125);
            line.insert(QStringLiteral("ddbh"), QStringLiteral("RK2412050010001"));
            line.insert(QStringLiteral("cgdh"), QStringLiteral("PO"));
            line.insert(QStringLiteral("je"), 0.13);
            workLines << line;
        }
        lines(StockInKind(), workLines);
        // Ten lines per page: 115 lines make ⌈115/10⌉ = 12 pages, named number_N.
        const QStringList pages = PrintStaging::pageSplit(StockInKind(), 10);
        QCOMPARE(pages.size(), 12);
        QCOMPARE(pages.at(9), QStringLiteral("RK2412050010001_10"));
        // A global setting under which the texts below are expected.
        GlobalSettings->ss_ws = QStringLiteral("2");
        // Writes one tb_khb row per page and the lines into tb_mxb on the local database adobd.
        PrintStaging::stage(StockInKind(),
                            testHeader(QStringLiteral("RK2412050010001"), Day, "G1", 0), pages);
        Connection &local = *dbhouse->adobd;
        Statement staged(local,
                         QStringLiteral("select zdjh,ddje,jedx,ddbh from tb_khb order by iid"));
        staged.exec();
        QStringList order;
        while (staged.next()) {
            order << staged.text("zdjh");
            // 14.95 = 115 × 0.13, the sum of the line amounts, not 115 × 0.125.
            QCOMPARE(staged.text("ddje"), QStringLiteral("14.95"));
            QCOMPARE(staged.text("ddbh"), QStringLiteral("RK2412050010001"));
        }
        QCOMPARE(order, pages);
        // Line numbers run across pages, so page 2 starts at 11.
        QCOMPARE(selectValue(local, QStringLiteral("select min(ixh) from tb_mxb where zdjh= :z"),
                             {{"z", "RK2412050010001_2"}})
                     .toInt(),
                 11);
        QCOMPARE(selectValue(local, QStringLiteral("select dj from tb_mxb where ixh=1")).toString(),
                 QStringLiteral("0.13"));
        // The staged line's ddbh carries the line's cgdh.
        QCOMPARE(
            selectValue(local, QStringLiteral("select ddbh from tb_mxb where ixh=1")).toString(),
            QStringLiteral("PO"));
        QCOMPARE(selectValue(local, QStringLiteral("select count(*) from tb_mxb")).toInt(), 115);
        // Zero lines per page gives one page per line.
        QCOMPARE(PrintStaging::pageSplit(StockInKind(), 0).size(), 115);
    }

    void excelImport_data()
    {
        // Rows: quantity texts for data rows 1 to 3, and the error expected, empty when there is
        // none.
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("error");
        QTest::newRow("two lines, one without code skipped")
            << QStringList{"3", "", "2"} << QString();
        QTest::newRow("text in a number")
            << QStringList{"3", "x", "abc"} << QStringLiteral("Excel文件第4行的数量不是数字：abc");
    }
    void excelImport()
    {
        QFETCH(QStringList, quantities);
        QFETCH(QString, error);
        // Written into the test database's home directory.
        const QString file = m_fixture->database().home() + QStringLiteral("lines.xls");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        XlsCreate(&out);
        const QStringList titles{"编号", "名称", "规格", "单位", "数量", "单价", "金额", "备注"};
        for (int c = 0; c < titles.size(); ++c)
            XlsWriteLabel(&out, 0, quint16(c), titles.at(c));
        for (int r = 0; r < quantities.size(); ++r) {
            const quint16 row = quint16(r + 1);
            // Data row 1 gets no code, so the import skips it whatever its quantity. Row 0 gets A,
            // which is known; the others get Z9, which is not in dd_spmcb.
            if (r != 1)
                XlsWriteLabel(&out, row, 0, r == 0 ? QStringLiteral("A") : QStringLiteral("Z9"));
            XlsWriteLabel(&out, row, 1, QStringLiteral("螺丝钉"));
            XlsWriteLabel(&out, row, 4, quantities.at(r));
            XlsWriteNumber(&out, row, 5, 1.5);
            XlsWriteNumber(&out, row, 6, 4.44);
            XlsWriteLabel(&out, row, 7, QStringLiteral("备注"));
        }
        XlsClose(&out);
        out.close();
        // Cleared first, so only imported lines are in it afterwards.
        WorkTable(StockInKind()).clear();
        QString thrown;
        try {
            // Returns the number of lines imported: 2 when the third row has a number.
            QCOMPARE(ImportWorkLines(StockInKind(), file, QStringLiteral("RK2412050010001"), Day),
                     2);
        } catch (const std::runtime_error &e) {
            // The bad quantity sits on spreadsheet row 3 counting from 0, which the message calls
            // row 4 because it counts from 1 with the title row.
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        const QList<QVariantHash> imported = WorkTable(StockInKind()).lines();
        if (!error.isEmpty()) {
            // A failed import adds no lines at all.
            QVERIFY(imported.isEmpty());
            return;
        }
        QCOMPARE(imported.size(), 2);
        QCOMPARE(imported.at(0).value("spmc").toString(), QStringLiteral("螺丝钉"));
        QCOMPARE(imported.at(0).value("sl").toDouble(), 3.0);
        // The amount is taken from the file, 4.44, not 3 × 1.5.
        QCOMPARE(imported.at(0).value("je").toDouble(), 4.44);
        // A's price comes from dd_spmcb; the unknown Z9 gets 0.
        QCOMPARE(imported.at(0).value("jhdj").toDouble(), 2.5);
        QCOMPARE(imported.at(1).value("jhdj").toDouble(), 0.0);
        QCOMPARE(imported.at(1).value("bzsm").toString(), QStringLiteral("备注"));

        // The settings file is not a workbook, and importing it throws.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ImportWorkLines(StockInKind(), m_fixture->settingsFile(), "RK", Day));
    }
};

QTEST_MAIN(TestDocServices)
#include "tst_docservices.moc"
