/*
 * Tests for drawing document numbers and master-data codes, and for confirming a proposed document
 * number inside a save. Each row first stores existing numbers straight through the fixture's
 * server. It then draws through the function under test and compares the result, or the refusal's
 * message, with the expected text. One ProgramFixture serves the whole class; init empties every
 * table involved and sets OperatorId to 007, the operator part seen in the expected numbers. The
 * confirm test also replays a save's delete-then-insert inside a Transaction and counts the rows
 * afterwards.
 */
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "platform/db/dataset.h"
#include "tests/support/programfixture.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A fixed date lets every expected number carry 241205 as its date part.
const QDate Today(2024, 12, 5);
// Message of the std::runtime_error thrown when no serial is left; drawOrRefusal returns what() as
// text, so rows can expect this string like a number.
const QString UsedUp = QStringLiteral("编号已用完，无法生成新编号！");

struct KeyColumn
{
    QString table;
    QString column;
};

// Table and key column holding each document kind's numbers; Payment, and any value outside the
// enum, falls through to dd_hkb.
KeyColumn documentColumn(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::StockIn:
        return {QStringLiteral("dd_rkhzb"), QStringLiteral("ddbh")};
    case DocumentKind::StockOut:
        return {QStringLiteral("dd_ckhzb"), QStringLiteral("xsdh")};
    case DocumentKind::Requisition:
        return {QStringLiteral("dd_ckhzbll"), QStringLiteral("xsdh")};
    case DocumentKind::Payment:
        break;
    }
    return {QStringLiteral("dd_hkb"), QStringLiteral("zddh")};
}

// Same dispatch for drawing a new number with the given date; the final return serves Payment.
QString newDocumentNumber(DocumentKind kind, const QDate &today)
{
    switch (kind) {
    case DocumentKind::StockIn:
        return NewStockInNumber(today);
    case DocumentKind::StockOut:
        return NewStockOutNumber(today);
    case DocumentKind::Requisition:
        return NewRequisitionNumber(today);
    case DocumentKind::Payment:
        break;
    }
    return NewPaymentNumber(today);
}

// A plain enum, so rows can store it as an int; codeTable sends anything but Goods, Supplier or
// Customer to the employee table.
enum Code { Goods, Supplier, Customer, Employee };

// How a code is stored (:c, beside a unique key :k) and drawn.
struct CodeTable
{
    QString insert;
    // Draw function under test for this kind of code; the rows expect it to throw
    // std::runtime_error when no code is left.
    std::function<QString()> draw;
};

CodeTable codeTable(int code)
{
    switch (code) {
    case Goods:
        return {QStringLiteral("insert into dd_spmcb(spbh,zdspbh) values(:k,:c)"), NewGoodsCode};
    case Supplier:
        return {QStringLiteral("insert into dd_gysmcb(gysbh,zdgysbh) values(:k,:c)"),
                NewSupplierCode};
    case Customer:
        return {QStringLiteral("insert into dd_khmcb(khbh,zdkhbh) values(:k,:c)"), NewCustomerCode};
    }
    // Employees store :k in xm and the drawn number in bh.
    return {QStringLiteral("insert into dd_ywyb(xm,bh) values(:k,:c)"), NewEmployeeNumber};
}

// The key drawn, or the refusal's text.
QString drawOrRefusal(const std::function<QString()> &draw)
{
    // Only std::runtime_error is caught; any other exception leaves the test function.
    try {
        return draw();
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

class TestDocNumbers : public QObject
{
    Q_OBJECT

private slots:
    // One fixture keeps the program and its database for all rows; init, not a new fixture, gives
    // each row empty tables.
    void initTestCase() { m_program = std::make_unique<ProgramFixture>(); }

    void cleanupTestCase() { m_program.reset(); }

    void init()
    {
        for (const char *table : {"dd_rkhzb", "dd_ckhzb", "dd_ckhzbll", "dd_hkb", "dd_spmcb",
                                  "dd_gysmcb", "dd_khmcb", "dd_ywyb"})
            m_program->serverExec(QStringLiteral("delete from ") + QLatin1String(table));
        // 007 becomes the operator part of every drawn number, as in RK 241205 007 0001.
        OperatorId = QStringLiteral("007");
    }

    void cleanup() { OperatorId = QStringLiteral("001"); }

    void documentNumbers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        const int in = int(DocumentKind::StockIn);
        // Stock-in numbers are RK, the date as yyMMdd, the operator and a four-digit serial; with
        // nothing stored, the serial starts at 0001.
        QTest::newRow("first of the day") << in << Today << QStringList() << "RK2412050070001";
        QTest::newRow("next serial")
            << in << Today << QStringList{"RK2412050070009"} << "RK2412050070010";
        // Only numbers with today's date and operator 007 count: the 008 number and yesterday's
        // 0020 are ignored, so the serial follows 0003.
        QTest::newRow("another operator, another day")
            << in << Today << QStringList{"RK2412050080015", "RK2412040070020", "RK2412050070003"}
            << "RK2412050070004";
        QTest::newRow("year cut from the date")
            << in << QDate(2009, 1, 2) << QStringList() << "RK0901020070001";
        QTest::newRow("stock-out") << int(DocumentKind::StockOut) << Today
                                   << QStringList{"CK2412050070041"} << "CK2412050070042";
        QTest::newRow("requisition")
            << int(DocumentKind::Requisition) << Today << QStringList() << "LL2412050070001";
        // Payment numbers use CW and a five-digit serial: the first is 00001, and 00099 is
        // followed by 00100.
        QTest::newRow("first payment")
            << int(DocumentKind::Payment) << Today << QStringList() << "CW24120500700001";
        QTest::newRow("payment, five digits")
            << int(DocumentKind::Payment) << Today << QStringList{"CW24120500700099"}
            << "CW24120500700100";
        // The non-numeric serial A001 is skipped rather than stopping the draw, and 0005 gives
        // 0006.
        QTest::newRow("serial that is not a number passed over")
            << in << Today << QStringList{"RK2412050070005", "RK241205007A001"}
            << "RK2412050070006";
        // 9999 is the last four-digit serial, so the draw throws and the row expects the refusal
        // text.
        QTest::newRow("serials used up") << in << Today << QStringList{"RK2412050079999"} << UsedUp;
    }

    void documentNumbers()
    {
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        const auto documentKind = DocumentKind(kind);
        storeDocuments(documentKind, stored);
        // The lambda lets drawOrRefusal turn a thrown refusal into its text for the comparison.
        QCOMPARE(drawOrRefusal([&] { return newDocumentNumber(documentKind, today); }), expected);
    }

    void masterCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        // Goods codes are the operator and a five-digit serial, eight characters in all; 0070001
        // has only seven and is ignored.
        QTest::newRow("first goods code") << int(Goods) << QStringList() << "00700001";
        QTest::newRow("goods code of another length ignored")
            << int(Goods) << QStringList{"00700017", "0070001"} << "00700018";
        QTest::newRow("goods code of another operator")
            << int(Goods) << QStringList{"00800050", "00700003"} << "00700004";
        QTest::newRow("goods codes used up") << int(Goods) << QStringList{"00799999"} << UsedUp;
        // Supplier and customer codes put G or K before the same operator-and-serial pattern, and
        // only operator 007's codes count.
        QTest::newRow("supplier") << int(Supplier) << QStringList{"G00700009", "G00800020"}
                                  << "G00700010";
        QTest::newRow("supplier code that is not a number passed over")
            << int(Supplier) << QStringList{"G00700004", "G007ABCDE"} << "G00700005";
        QTest::newRow("customer") << int(Customer) << QStringList{"K00700041"} << "K00700042";
        // Employee numbers are three digits with no operator part; the rows expect the highest
        // stored number plus one.
        QTest::newRow("first employee") << int(Employee) << QStringList() << "001";
        QTest::newRow("next employee") << int(Employee) << QStringList{"041", "007"} << "042";
        // A stored text that is not a number does not stop the draw; 041 stays the highest, giving
        // 042.
        QTest::newRow("hand-typed employee numbers passed over")
            << int(Employee) << QStringList{"041", "9", "张三"} << "042";
        // 99 counts as the number 99, so the next one, 100, still fits three digits.
        QTest::newRow("employee number of two digits counts whole")
            << int(Employee) << QStringList{"041", "99"} << "100";
        // As text, 99 sorts after 100, yet 101 is expected, so the highest stored value is found
        // numerically.
        QTest::newRow("employee numbers past the text order")
            << int(Employee) << QStringList{"99", "100"} << "101";
        // At 999, or with 1000 stored on the next row, no three-digit number is left and the
        // refusal is expected.
        QTest::newRow("employee numbers used up") << int(Employee) << QStringList{"999"} << UsedUp;
        QTest::newRow("employee number past the bound")
            << int(Employee) << QStringList{"1000"} << UsedUp;
    }

    void masterCodes()
    {
        QFETCH(int, code);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        const CodeTable table = codeTable(code);
        // Each stored code gets its own key x0, x1, … so rows with several codes do not clash on
        // the key column.
        for (int i = 0; i < stored.size(); ++i)
            m_program->serverExec(table.insert,
                                  {{QStringLiteral("k"), QStringLiteral("x%1").arg(i)},
                                   {QStringLiteral("c"), stored.at(i)}});
        QCOMPARE(drawOrRefusal(table.draw), expected);
    }

    // The save confirms its number inside its transaction, then replaces only its own stored
    // version: every other document stays.
    void confirmNumber_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("ownVersion");
        QTest::addColumn<QString>("expected");
        const int in = int(DocumentKind::StockIn);
        // A proposed number that no stored document holds is kept as it is.
        QTest::newRow("still free") << in << "RK2412050070002" << QStringList{"RK2412050070001"}
                                    << false << "RK2412050070002";
        // When the proposal is already stored, a fresh number follows today's highest serial: 0003
        // gives 0004.
        QTest::newRow("taken meanwhile")
            << in << "RK2412050070001"
            << QStringList{"RK2412050070001", "RK2412050070002", "RK2412050070003"} << false
            << "RK2412050070004";
        // With ownVersion true, the stored copy belongs to the document being saved, so its number
        // is kept although it is taken.
        QTest::newRow("own stored version")
            << in << "RK2412050070001" << QStringList{"RK2412050070001"} << true
            << "RK2412050070001";
        // A taken proposal from the previous day is redrawn with Today and restarts at 0001.
        QTest::newRow("started yesterday, taken")
            << in << "RK2412040070003" << QStringList{"RK2412040070003"} << false
            << "RK2412050070001";
        QTest::newRow("payment taken")
            << int(DocumentKind::Payment) << "CW24120500700001" << QStringList{"CW24120500700001"}
            << false << "CW24120500700002";
        // An empty proposal draws a new number, and on the next row ownVersion does not change
        // that.
        QTest::newRow("not drawn")
            << in << "" << QStringList{"RK2412050070001"} << false << "RK2412050070002";
        QTest::newRow("own, but not drawn")
            << in << "" << QStringList{"RK2412050070001"} << true << "RK2412050070002";
        // This proposal carries a five-digit serial; although no row holds it, the row expects it
        // to be replaced by a fresh draw, 0002.
        QTest::newRow("past the last serial")
            << in << "RK24120500710000" << QStringList{"RK2412050070001"} << false
            << "RK2412050070002";
        // Both redraw paths, after an empty proposal or a taken one, end in the refusal once 9999
        // is stored.
        QTest::newRow("not drawn, serials used up")
            << in << "" << QStringList{"RK2412050079999"} << false << UsedUp;
        QTest::newRow("taken meanwhile, serials used up")
            << in << "RK2412050079999" << QStringList{"RK2412050079999"} << false << UsedUp;
    }

    void confirmNumber()
    {
        QFETCH(int, kind);
        QFETCH(QString, proposed);
        QFETCH(QStringList, stored);
        QFETCH(bool, ownVersion);
        QFETCH(QString, expected);
        const auto documentKind = DocumentKind(kind);
        storeDocuments(documentKind, stored);

        const KeyColumn key = documentColumn(documentKind);
        // Confirmation and save share one transaction on the program's connection.
        Transaction transaction(*dbhouse->adoconn);
        const QString number = drawOrRefusal(
            [&] { return ConfirmDocumentNumber(documentKind, proposed, ownVersion, Today); });
        QCOMPARE(number, expected);
        // A refusal ends the row before any save, and the transaction is never committed.
        if (number == UsedUp)
            return;
        Dataset save(dbhouse->adoconn, QStringLiteral("save"));
        // The save deletes only rows holding its own number and then inserts it, so an own stored
        // version is replaced and every other row stays.
        save.setSql(QStringLiteral("delete from %1 where %2= :k").arg(key.table, key.column));
        save.setParameter(QStringLiteral("k"), number);
        save.execute();
        save.setSql(QStringLiteral("insert into %1(%2) values(:k)").arg(key.table, key.column));
        save.setParameter(QStringLiteral("k"), number);
        save.execute();
        transaction.commit();

        const QVariant count =
            m_program->serverValue(QStringLiteral("select count(*) from %1").arg(key.table));
        // An own version is replaced one for one, while a new number adds a row: taken meanwhile
        // starts with 3 rows and ends with 4.
        QCOMPARE(count.toInt(), stored.size() + (stored.contains(number) ? 0 : 1));
    }

private:
    // Inserts each number into the kind's key column through the fixture's server.
    void storeDocuments(DocumentKind kind, const QStringList &numbers)
    {
        const KeyColumn key = documentColumn(kind);
        for (const QString &number : numbers)
            m_program->serverExec(
                QStringLiteral("insert into %1(%2) values(:k)").arg(key.table, key.column),
                {{QStringLiteral("k"), number}});
    }

    // Made in initTestCase and reset in cleanupTestCase, so every row shares one program.
    std::unique_ptr<ProgramFixture> m_program;
};

QTEST_MAIN(TestDocNumbers)
#include "tst_docnumbers.moc"
