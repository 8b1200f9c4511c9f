#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/dockind.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "finance/ledgerbook.h"
#include "finance/statementside.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "stockin/stockinkind.h"
#include "stockout/stockoutkinds.h"
#include "tests/documents/servicecase.h"
#include "tests/support/goodsline.h"
#include "tests/support/invariants.h"
#include "tests/support/programfixture.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/sql.h"
#include "tests/support/testheader.h"

#include <QtTest>
#include <array>
#include <memory>

namespace {

const QDate Day(2024, 12, 5);

struct Kind
{
    const DocKind &kind;
    const char *name;
    QString (*newNumber)(const QDate &);
    QStringList partners; // in ascending code order
    double stockSign;
};

const Kind &kindOf(int k)
{
    static const std::array<Kind, 3> kinds{
        Kind{StockInKind(), "stock-in", NewStockInNumber, {"G1", "G2", "G3"}, 1},
        Kind{SalesKind(), "sales", NewStockOutNumber, {"K1", "K2", "K3"}, 0},
        Kind{RequisitionKind(), "requisition", NewRequisitionNumber, {"001", "002", "003"}, -1}};
    return kinds.at(k);
}

} // namespace

// Two workstations on one document of each kind. Each row runs an action of workstation A (its
// road) and one of workstation B, placed before A's road, at A's first partner lock (after A read
// what is stored), or after A's save committed without A hearing of it; then checks how A's
// road ended and what is stored: no road stores a document twice, brings back a deleted
// document or payment, or leaves a partner's debts other than its documents give.
class TestTwoWorkstations : public QObject, private ServiceCase
{
    Q_OBJECT

private:
    // The document both workstations work on: 5 of goods A at 20, 30 paid where the kind pays.
    QString m_number;

    double paidOf(const Kind &k) const { return k.kind.hasDebt() ? 30 : 0; }

    // Saves the document with `quantity` of goods A, for `partner` (empty: the one it had), as
    // the editor that holds `held`, or else as one that loads it now.
    void resave(const Kind &k, double quantity, const QString &partner,
                std::optional<DocHeader> held = std::nullopt)
    {
        if (!held)
            held = DocLoader::readHeader(k.kind, m_number);
        QVERIFY(held);
        DocHeader h =
            testHeader(m_number, Day, partner.isEmpty() ? held->partnerCode : partner, held->paid);
        h.version = held->version;
        lines(k.kind, {goodsLine("A", quantity, 20)});
        SaveDocument(k.kind, h, true);
    }

    // The document's own ledger row as the income and expense window reads it now.
    ShownRow ownLedgerRow()
    {
        return shownRow(*dbhouse->adoconn, QStringLiteral("dd_hkb"), QStringLiteral("iid"),
                        count(QStringLiteral("select iid from dd_hkb where qkdh= :n and xh=1"),
                              {{"n", m_number}}));
    }

    const StatementSide &statementSide(const Kind &k)
    {
        return StatementSide::of(&k.kind == &SalesKind() ? Side::Customer : Side::Supplier);
    }

    // B's action, on B's own connections.
    void byB(const Kind &k, const QString &action)
    {
        const QString what = action.section(QLatin1Char(':'), 0, 0);
        const QString partner = action.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("resave") || what == QLatin1String("move")) {
            resave(k, 6, partner);
        } else if (what == QLatin1String("delete") || what == QLatin1String("anew")) {
            QVERIFY(DeleteDocument(k.kind, m_number, storedVersion(k.kind, m_number)));
            if (what == QLatin1String("anew")) {
                lines(k.kind, {goodsLine("A", 6, 20)});
                SaveDocument(k.kind, testHeader(m_number, Day, k.partners.at(0), paidOf(k)), false);
            }
        } else if (what == QLatin1String("receiptdelete")) {
            QVERIFY(DeleteLedgerRow(statementSide(k), ownLedgerRow()));
        }
    }

private slots:
    void init()
    {
        start({"insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','名称G1',0)",
               "insert into dd_gysmcb(gysbh,gysmc) values('G2','名称G2')",
               "insert into dd_gysmcb(gysbh,gysmc) values('G3','名称G3')",
               "insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','名称K1',0)",
               "insert into dd_khmcb(khbh,khmc) values('K2','名称K2')",
               "insert into dd_khmcb(khbh,khmc) values('K3','名称K3')",
               "insert into dd_ywyb(bh,xm) values('001','李四')",
               "insert into dd_ywyb(bh,xm) values('002','王五')",
               "insert into dd_ywyb(bh,xm) values('003','赵六')",
               "insert into dd_kcb(spbh,kcsl) values('A',10)"});
    }
    void cleanup()
    {
        QVERIFY2(m_fixture->errors.isEmpty(), qPrintable(m_fixture->errors.join('\n')));
        m_fixture.reset();
    }

    // road: "resave:N" (A re-saves its loaded copy with N of A), "move:Pn" (A's copy moved to
    // partner n), "delete" (A deletes the version it loaded, from the list), "receiptdelete" (A
    // deletes the document's payment as the income and expense window showed it), "unseen" (A saves
    // a new document with 7 of A; the commit goes through unheard, and A presses save again).
    // meanwhile: B's action on the stored document, "resave" (6 of A), "move:Pn" (6 of A, partner
    // n), "delete", "anew" (deleted, and a new one of 6 saved under its number), "receiptdelete",
    // "none". when: "before" A's road, "read" (at A's first partner lock), "unseen" (between A's
    // unheard commit and A's second press).
    void interleavings_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("refused");    // A is told the document changed; A writes nothing
        QTest::addColumn<double>("quantity"); // of the stored document, 0 when none is stored
        QTest::addColumn<int>("partner");     // of the stored document
        QTest::addColumn<int>("payments");    // its ledger rows
        for (int k = 0; k < 3; ++k) {
            const char *n = kindOf(k).name;
            const bool pays = kindOf(k).kind.hasDebt();
            const int paid = pays ? 1 : 0;
            const auto row = [n](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", n, what);
            };
            row("re-save after re-save") << k << "resave:7"
                                         << "resave"
                                         << "before" << true << 6.0 << 1 << paid;
            row("re-save after delete") << k << "resave:7"
                                        << "delete"
                                        << "before" << true << 0.0 << 0 << 0;
            row("re-save after delete and a new save under its number")
                << k << "resave:7"
                << "anew"
                << "before" << true << 6.0 << 1 << paid;
            row("delete after re-save") << k << "delete"
                                        << "resave"
                                        << "before" << true << 6.0 << 1 << paid;
            row("delete after delete and a new save under its number")
                << k << "delete"
                << "anew"
                << "before" << true << 6.0 << 1 << paid;
            row("partner move after partner move") << k << "move:3"
                                                   << "move:2"
                                                   << "before" << true << 6.0 << 2 << paid;
            row("second press after an unheard commit") << k << "unseen"
                                                        << "none"
                                                        << "unseen" << false << 7.0 << 1 << 0;
            row("second press after an unheard commit and a re-save elsewhere")
                << k << "unseen"
                << "resave"
                << "unseen" << true << 6.0 << 1 << 0;
            row("second press after an unheard commit and a delete elsewhere")
                << k << "unseen"
                << "delete"
                << "unseen" << true << 0.0 << 0 << 0;
            row("delete while the document moves to another partner")
                << k << "delete"
                << "move:2"
                << "read" << true << 6.0 << 2 << paid;
            row("partner move while the document moves to another")
                << k << "move:3"
                << "move:2"
                << "read" << true << 6.0 << 2 << paid;
            if (!pays)
                continue;
            row("unchanged re-save after its payment was deleted")
                << k << "resave:5"
                << "receiptdelete"
                << "before" << true << 5.0 << 1 << 0;
            row("unchanged re-save while its payment is deleted")
                << k << "resave:5"
                << "receiptdelete"
                << "read" << true << 5.0 << 1 << 0;
            row("payment deleted while its document moves to another partner")
                << k << "receiptdelete"
                << "move:2"
                << "read" << true << 6.0 << 2 << 1;
        }
    }
    void interleavings()
    {
        QFETCH(int, kind);
        QFETCH(QString, road);
        QFETCH(QString, meanwhile);
        QFETCH(QString, when);
        QFETCH(bool, refused);
        QFETCH(double, quantity);
        QFETCH(int, partner);
        QFETCH(int, payments);
        const Kind &k = kindOf(kind);
        if (when == QLatin1String("read") && !m_fixture->database().isPostgres())
            QSKIP("SQLite takes the write lock as a transaction starts: nothing falls within one");
        SecondWorkstation b(m_fixture->database());
        const auto actB = [&] { b.act([&] { byB(k, meanwhile); }); };
        const auto partnerCode = [&k](const QString &action) {
            const QString n = action.section(QLatin1Char(':'), 1);
            return n.isEmpty() ? QString() : k.partners.at(n.toInt() - 1);
        };
        meanwhile =
            meanwhile.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') + partnerCode(meanwhile);

        m_number = k.newNumber(Day);
        QStringList tokens{NewSaveToken()};
        lines(k.kind, {goodsLine("A", road == QLatin1String("unseen") ? 7 : 5, 20)});
        const DocHeader first =
            testHeader(m_number, Day, k.partners.at(0), road == "unseen" ? 0 : paidOf(k));
        SaveDocument(k.kind, first, false, tokens);
        DocHeader heldByA = first;
        heldByA.version = tokens.last();
        const ShownRow paymentShownToA = ownLedgerRow();

        if (when == QLatin1String("before") || when == QLatin1String("unseen"))
            actB();
        std::unique_ptr<AtStatement> at;
        if (when == QLatin1String("read"))
            at = std::make_unique<AtStatement>(
                *dbhouse->adoconn, QStringLiteral("set %1=%1 ").arg(k.kind.account.partnerKey), 1,
                actB);
        bool wasRefused = false;
        try {
            const QString what = road.section(QLatin1Char(':'), 0, 0);
            if (what == QLatin1String("resave")) {
                resave(k, road.section(QLatin1Char(':'), 1).toDouble(), QString(), heldByA);
            } else if (what == QLatin1String("move")) {
                resave(k, 5, partnerCode(road), heldByA);
            } else if (what == QLatin1String("delete")) {
                wasRefused = !DeleteDocument(k.kind, m_number, heldByA.version);
            } else if (what == QLatin1String("receiptdelete")) {
                wasRefused = !DeleteLedgerRow(statementSide(k), paymentShownToA);
            } else if (what == QLatin1String("unseen")) {
                lines(k.kind, {goodsLine("A", 7, 20)});
                tokens << NewSaveToken();
                const SaveOutcome again = SaveDocument(k.kind, first, false, tokens);
                QCOMPARE(again.number, m_number);
            }
        } catch (const StaleDocument &) {
            wasRefused = true;
        }
        if (at)
            QVERIFY(at->reached());
        QCOMPARE(wasRefused, refused);

        const QString where = QStringLiteral(" where %1= :n").arg(k.kind.keyColumn);
        QCOMPARE(count(QStringLiteral("select count(*) from ") + k.kind.headerTable),
                 quantity > 0 ? 1 : 0);
        QCOMPARE(value(QStringLiteral("select coalesce(sum(sl),0) from ") + k.kind.lineTable),
                 quantity);
        QCOMPARE(stock(QStringLiteral("A")), 10 + k.stockSign * quantity);
        if (quantity > 0)
            QCOMPARE(
                m_fixture
                    ->serverValue(QStringLiteral("select khbh from ") + k.kind.headerTable + where,
                                  {{"n", m_number}})
                    .toString(),
                k.partners.at(partner - 1));
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_hkb where qkdh= :n"), {{"n", m_number}}),
            payments);
        const Invariants::Result result =
            Invariants::check(*dbhouse->adoconn, {{QStringLiteral("A"), 10}});
        QVERIFY2(result.holds(), qPrintable(result.faults.join(QLatin1Char('\n'))));
    }

    // A document moved from one partner to another locks the two in ascending code order, as
    // every transaction does, so that two crosswise moves never wait on each other.
    void partnersLockInCodeOrder()
    {
        if (!m_fixture->database().isPostgres())
            QSKIP("SQLite has one write lock for the whole file");
        m_number = NewStockInNumber(Day);
        lines(StockInKind(), {goodsLine("A", 5, 20)});
        SaveDocument(StockInKind(), testHeader(m_number, Day, QStringLiteral("G2"), 0), false);
        SecondWorkstation b(m_fixture->database());
        QStringList held;
        const auto probe = [&] {
            for (const char *code : {"G1", "G2"}) {
                Transaction transaction(b.server());
                try {
                    Statement(b.server(), QStringLiteral("select gysbh from dd_gysmcb where "
                                                         "gysbh= :c for update nowait"))
                        .bind(0, QString::fromLatin1(code))
                        .exec();
                } catch (const DbError &) {
                    held << QString::fromLatin1(code);
                }
            }
        };
        AtStatement second(*dbhouse->adoconn, QStringLiteral("set gysbh=gysbh "), 2, probe);
        resave(kindOf(0), 5, QStringLiteral("G1"));
        QVERIFY(second.reached());
        QCOMPARE(held, QStringList{QStringLiteral("G1")});
    }
};

QTEST_MAIN(TestTwoWorkstations)
#include "tst_twoworkstations.moc"
