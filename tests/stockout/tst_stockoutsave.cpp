/*
 * Calls SaveDocument directly on the work table, with no editor, and checks the server afterwards.
 * A re-save whose final statement is forced to fail must leave stored lines, totals, receipts and
 * stock unchanged and keep the work lines; a re-save of an earlier sale must recompute the debt
 * chain of later sales while leaving the customer's opening-balance document alone. Each test gets
 * a fresh ProgramFixture seeded with customer K1 (opening debt 500), employee 001 and 10 of stock
 * A. Failures are forced with a trigger written for PostgreSQL or SQLite, whichever the fixture
 * runs on.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "platform/db/connection.h"
#include "stockin/document/dockind.h"
#include "stockin/document/docsave.h"
#include "stockin/document/worktable.h"
#include "tests/support/programfixture.h"
#include "tests/support/sql.h"

#include <QtTest>
#include <memory>

namespace {

// All documents and hand-stored sales here carry this one date.
const QDate Day(2024, 12, 5);

// The amount is quantity × price, unrounded: goodsLine("A", 4, 5) gives je 20.
QVariantHash goodsLine(const QString &code, double quantity, double price)
{
    return {{QStringLiteral("spbh"), code},
            {QStringLiteral("spmc"), QStringLiteral("货品") + code},
            {QStringLiteral("sl"), quantity},
            {QStringLiteral("dj"), price},
            {QStringLiteral("je"), quantity * price}};
}

// paid is the amount received with the document; the chain test's 60 takes A's debt from 100 down
// to 40.
DocHeader header(const QString &number, const QString &partner, double paid)
{
    DocHeader h;
    h.number = number;
    h.date = Day;
    h.partnerCode = partner;
    h.partnerName = QStringLiteral("名称") + partner;
    h.warehouse = QStringLiteral("总仓");
    h.paid = paid;
    return h;
}

} // namespace

// The stock-out saves below the editors: what a failing statement leaves, and the customer's
// debt chain around an opening-balance document.
class TestStockOutSave : public QObject
{
    Q_OBJECT

private:
    // Made in init and destroyed in cleanup, so each test starts on a new database.
    std::unique_ptr<ProgramFixture> m_fixture;

    double value(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toDouble();
    }
    // Loads exactly the given lines into the kind's work table, clearing any left over, then
    // saves; own is false for the first save of a number and true for the re-saves of a stored one
    // here.
    SaveOutcome save(const DocKind &kind, const DocHeader &h, bool own,
                     const QList<QVariantHash> &lines)
    {
        WorkTable work(kind);
        work.clear();
        for (const QVariantHash &line : lines)
            work.insertLine(line);
        return SaveDocument(kind, h, own);
    }
    // Writes a header as if saved earlier, with ljqkje = before + amount − received: (40, 10, 100)
    // stores 130.
    void storeSale(const QString &number, double amount, double received, double before,
                   const QString &sfqc = QString())
    {
        m_fixture->serverExec(
            QStringLiteral("insert into dd_ckhzb(xsdh,khbh,je,bcskje,yqqzje,ljqkje,sfqc,drq) "
                           "values(:n,'K1',:je,:r,:b,:a,:q,:d)"),
            {{"n", number},
             {"je", amount},
             {"r", received},
             {"b", before},
             {"a", before + amount - received},
             {"q", sfqc},
             {"d", QDateTime(Day, QTime(0, 0))}});
    }
    // Every statement of `event` ("insert", "update of zxsje") on the table fails from now on.
    void failOn(const QString &event, const QString &table)
    {
        const std::unique_ptr<Connection> c = m_fixture->database().openServer();
        // A PostgreSQL trigger needs a function to run, while SQLite raises inline; either way the
        // statement aborts with 'forced'.
        if (m_fixture->database().isPostgres()) {
            execSql(*c,
                    QStringLiteral("create function forced() returns trigger language plpgsql as "
                                   "$$ begin raise exception 'forced'; end $$"));
            execSql(*c, QStringLiteral("create trigger forced before %1 on %2 for each row "
                                       "execute function forced()")
                            .arg(event, table));
        } else {
            // event may name a column, as in "update of zxsje", so only updates of that column
            // fail.
            execSql(*c, QStringLiteral("create trigger forced before %1 on %2 begin select "
                                       "raise(abort, 'forced'); end")
                            .arg(event, table));
        }
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        for (const char *sql : {"insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','客户',500)",
                                "insert into dd_ywyb(bh,xm) values('001','李四')",
                                "insert into dd_kcb(spbh,kcsl) values('A',10)"})
            m_fixture->serverExec(QString::fromUtf8(sql));
    }
    void cleanup() { m_fixture.reset(); }

    // A re-save that fails at its last statement leaves the stored document, its receipt, the
    // customer's totals and the stock as they were, and the work lines as the editor had them.
    void failureAtTheLastStatement_data()
    {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        // For sales the failing statement is the update of the customer's zxsje; for requisitions
        // it is the insert of the header row.
        QTest::newRow("sales: customer totals") << true << "update of zxsje"
                                                << "dd_khmcb";
        QTest::newRow("requisition: header") << false << "insert"
                                             << "dd_ckhzbll";
    }
    void failureAtTheLastStatement()
    {
        QFETCH(bool, sales);
        QFETCH(QString, event);
        QFETCH(QString, table);
        const DocKind &kind = sales ? SalesKind() : RequisitionKind();
        const QString code = sales ? QStringLiteral("K1") : QStringLiteral("001");
        const QString number = sales ? NewStockOutNumber(Day) : NewRequisitionNumber(Day);
        // The first save stores 4 × 5 = 20 with 20 paid, which the snapshot then records.
        save(kind, header(number, code, 20), false, {goodsLine("A", 4, 5)});
        // The snapshot covers line count and quantity, header amount, A's stock, the number of
        // stock rows (B must not appear), receipts and both customer totals, all as text.
        const auto snapshot = [&] {
            return QStringList{
                m_fixture
                    ->serverValue(QStringLiteral("select count(*) from %1").arg(kind.lineTable))
                    .toString(),
                m_fixture->serverValue(QStringLiteral("select sum(sl) from %1").arg(kind.lineTable))
                    .toString(),
                m_fixture->serverValue(QStringLiteral("select je from %1").arg(kind.headerTable))
                    .toString(),
                m_fixture->serverValue(QStringLiteral("select kcsl from dd_kcb where spbh='A'"))
                    .toString(),
                m_fixture->serverValue(QStringLiteral("select count(*) from dd_kcb")).toString(),
                m_fixture->serverValue(QStringLiteral("select sum(hkje) from dd_hkb")).toString(),
                m_fixture->serverValue(QStringLiteral("select zxsje from dd_khmcb")).toString(),
                m_fixture->serverValue(QStringLiteral("select zskje from dd_khmcb")).toString()};
        };
        const QStringList before = snapshot();
        failOn(event, table);
        // The re-save of 9 × 5 + 1 × 1 = 46 with 35 paid must pass the database error out of
        // SaveDocument.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 save(kind, header(number, code, 35), true,
                                      {goodsLine("A", 9, 5), goodsLine("B", 1, 1)}));
        QCOMPARE(snapshot(), before);
        // The work table still holds the two lines the failed save was given.
        QCOMPARE(WorkTable(kind).lines().size(), 2);
    }

    // Customer K1: A, then the opening-balance document, then B. A re-save of A with more
    // received chains B from A and leaves the opening document as the customer editor wrote it.
    void chainSkipsTheOpeningDocument()
    {
        // A: 100 with nothing received on a debt of 0, so 100 after.
        storeSale(QStringLiteral("CK2412010010001"), 100, 0, 0);
        // The opening document: 500 on its own, flagged sfqc Y.
        storeSale(QStringLiteral("CK2412020010001"), 500, 0, 0, QStringLiteral("Y"));
        // B: 40 with 10 received on a stored debt before of 100, so 130 after.
        storeSale(QStringLiteral("CK2412030010001"), 40, 10, 100);
        m_fixture->serverExec(QStringLiteral("insert into dd_ckmxb(xsdh,khbh,spbh,sl,je) "
                                             "values('CK2412010010001','K1','A',1,100)"));
        // A is re-saved as 2 × 50 = 100 with 60 paid: debt 0 before, 40 after.
        const SaveOutcome out =
            save(SalesKind(), header(QStringLiteral("CK2412010010001"), QStringLiteral("K1"), 60),
                 true, {goodsLine("A", 2, 50)});
        QCOMPARE(out.debtBefore, 0.0);
        QCOMPARE(out.debtAfter, 40.0);
        // B now starts from A's 40 and ends at 40 + 40 − 10 = 70, the opening document between
        // them left out.
        QCOMPARE(value(QStringLiteral("select yqqzje from dd_ckhzb where xsdh='CK2412030010001'")),
                 40.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh='CK2412030010001'")),
                 70.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh='CK2412020010001'")),
                 500.0);
        // Sales leave out the opening document; the opening debt counts once.
        QCOMPARE(value(QStringLiteral("select zxsje from dd_khmcb")), 140.0);
        // With qcqkje 500 and zxsje 140 from A's 100 and B's 40, this holds only if zskje is 60.
        QCOMPARE(value(QStringLiteral("select zxsje-zskje+qcqkje from dd_khmcb")), 580.0);
        // A's stock ends at the seeded 10 although the re-save raises its line from 1 to 2.
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 10.0);
    }
};

QTEST_MAIN(TestStockOutSave)
#include "tst_stockoutsave.moc"
