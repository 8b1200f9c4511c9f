/*
 * Checks SaveFreeLedgerEntry and DeleteLedgerRow on both statement sides, with a StatementSide
 * giving each side's partner, document and column names and its ledger kind. Each test gets a new
 * program fixture from begin. init calls begin with the server's own character type, and
 * earlierSaveIsReplaced calls it again with PostgreSQL's C type. The tests seed the server with
 * SQL and act through the ledger functions. They then read back dd_hkb, the document's paid and
 * owed amounts and the partner's paid total with plain queries. Saves take a list of tokens by
 * which a repeated press is recognised, and deletes take the row as the window last read it.
 */
#include "core/dbware.h"
#include "finance/ledgerbook.h"
#include "finance/statementside.h"
#include "platform/db/dberror.h"
#include "tests/support/goodsline.h"
#include "tests/support/invariants.h"
#include "tests/support/newstockin.h"
#include "tests/support/programfixture.h"
#include "tests/support/sql.h"

#include <QtTest>
#include <limits>

// Lets a pointer to a side travel in a QTest data column.
Q_DECLARE_METATYPE(const StatementSide *)

class TestLedgerBook : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        m_program->serverExec(sql, params);
    }
    QVariant value(const QString &sql, const QVariantHash &params = {})
    {
        return m_program->serverValue(sql, params);
    }

    // A partner "P1" of the side with a document "D1" of 500, 300 of it paid on the document
    // (ledger row "CW1"), 50 paid freely ("CW2"), and a row of the other kind under the same
    // code ("CW3") that no total of this side may count.
    void partnerWithPayments(const StatementSide &side)
    {
        exec(QStringLiteral("insert into %1(%2,%3) values('P1','甲印务')")
                 .arg(side.account.partnerTable, side.account.partnerKey, side.account.nameColumn));
        exec(QStringLiteral("insert into %1(%2,khbh,je,yfkje,wfkje) values('D1','P1',500,300,200)")
                 .arg(side.account.headerTable, side.account.headerKey));
        // The opposite kind. CW3's 999 sits under the same partner code but must stay out of this
        // side's totals.
        const QString other =
            side.side == Side::Customer ? QStringLiteral("应付款") : QStringLiteral("应收款");
        // CW1 links to D1 through qkdh, while CW2 and CW3 are on no document.
        exec(QStringLiteral("insert into dd_hkb(zddh,qkdh,khbh,khmc,hkje,bz,xh) values"
                            "('CW1','D1','P1','甲印务',300,:bz,1),"
                            "('CW2','','P1','甲印务',50,:bz,0),"
                            "('CW3','','P1','甲印务',999,:other,0)"),
             {{QStringLiteral("bz"), side.account.ledgerKind}, {QStringLiteral("other"), other}});
        // Stored totals as the seeded rows imply: 500 of documents and 350 paid, that is 300 + 50
        // without CW3.
        exec(QStringLiteral("update %1 set %2=500,%3=350 where %4='P1'")
                 .arg(side.account.partnerTable, side.account.totalColumn, side.account.paidColumn,
                      side.account.partnerKey));
    }

    // Returns 0 when no row has that number, since a null value converts to 0.
    qint64 iidOf(const QString &zddh)
    {
        return value(QStringLiteral("select iid from dd_hkb where zddh= :z"),
                     {{QStringLiteral("z"), zddh}})
            .toLongLong();
    }
    // The ledger row as the income and expense window reads it now.
    static ShownRow shown(qint64 iid)
    {
        // Reads through dbhouse->adoconn, the program's own connection. This gives the row as the
        // window would hold it for a later delete.
        return shownRow(*dbhouse->adoconn, QStringLiteral("dd_hkb"), QStringLiteral("iid"), iid);
    }

    // The document's paid and owed amounts.
    QList<double> document(const StatementSide &side)
    {
        const QString where = QStringLiteral(" from %1 where %2='D1'")
                                  .arg(side.account.headerTable, side.account.headerKey);
        // Gives {yfkje, wfkje}, e.g. {300, 200} as seeded.
        return {value(QStringLiteral("select yfkje") + where).toDouble(),
                value(QStringLiteral("select wfkje") + where).toDouble()};
    }

    double paidTotal(const StatementSide &side)
    {
        return value(QStringLiteral("select %1 from %2 where %3='P1'")
                         .arg(side.account.paidColumn, side.account.partnerTable,
                              side.account.partnerKey))
            .toDouble();
    }

    int ledgerRows() { return value(QStringLiteral("select count(*) from dd_hkb")).toInt(); }

    static void sides()
    {
        // Shared data for the tests that run once per side.
        QTest::addColumn<const StatementSide *>("side");
        QTest::newRow("customers") << &StatementSide::of(Side::Customer);
        QTest::newRow("suppliers") << &StatementSide::of(Side::Supplier);
    }

private slots:
    void init() { begin(); }
    // `characterType`: as TestDatabase takes it.
    void begin(const QString &characterType = QString())
    {
        m_program.reset(); // one program state at a time
        m_program = std::make_unique<ProgramFixture>(true, QString(), characterType);
        // Set after every new fixture, so each test saves as operator 001.
        OperatorId = QStringLiteral("001");
    }

    void cleanup() { m_program.reset(); }

    void freeEntryIsOneRowOfTheSidesKind_data() { sides(); }
    void freeEntryIsOneRowOfTheSidesKind()
    {
        QFETCH(const StatementSide *, side);
        partnerWithPayments(*side);
        // Fields in declaration order: number, sgdh S-7, summary, amount 12.345, date, operator,
        // phone, partner name, code P1 and payment way.
        const FreeLedgerEntry entry{QStringLiteral("CW24051000100001"),
                                    QStringLiteral("S-7"),
                                    QStringLiteral("预收"),
                                    12.345,
                                    QDate(2024, 5, 9),
                                    QStringLiteral("op7"),
                                    QStringLiteral("13800000000"),
                                    QStringLiteral("甲印务"),
                                    QStringLiteral("P1"),
                                    QStringLiteral("转账")};
        const QString token = QStringLiteral("t1");
        // The save returns the number it stored under. The day 2024-05-10 is passed apart from the
        // entry's own date 2024-05-09, and djrq gets the entry's date.
        QCOMPARE(SaveFreeLedgerEntry(*side, entry, {token}, QDate(2024, 5, 10)), entry.zddh);
        // qkdh and bzsm come out empty, bz is the side's ledger kind and xh is 0, as for a row on
        // no document.
        QCOMPARE(value(QStringLiteral(
                           "select sgdh || '|' || qkdh || '|' || zy || '|' || czy || '|' || lxdh "
                           "|| '|' || khmc || '|' || bz || '|' || bzsm || '|' || khbh || '|' || "
                           "skfs || '|' || xh from dd_hkb where zddh='CW24051000100001'"))
                     .toString(),
                 QStringLiteral("S-7||预收|op7|13800000000|甲印务|%1||P1|转账|0")
                     .arg(side->account.ledgerKind));
        // The amount is stored in cents, so 12.345 becomes 12.35. The partner's paid total of 350
        // grows by that much, to 362.35.
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb where zddh='CW24051000100001'"))
                     .toDouble(),
                 12.35);
        QCOMPARE(value(QStringLiteral("select djrq from dd_hkb where zddh='CW24051000100001'"))
                     .toDateTime(),
                 QDateTime(QDate(2024, 5, 9), QTime(0, 0)));
        // The partner's paid total counts the new row with its other rows of the side's kind.
        QCOMPARE(paidTotal(*side), 362.35);

        // Pressed again after the commit went unseen: stored already, and not again.
        QCOMPARE(
            SaveFreeLedgerEntry(*side, entry, {token, QStringLiteral("t2")}, QDate(2024, 5, 10)),
            entry.zddh);
        // The pattern matches only numbers of this month's form, so the seeded CW1 to CW3 don't
        // count. A single row means the retry carrying t1 found the first save.
        QCOMPARE(
            value(QStringLiteral("select count(*) from dd_hkb where zddh like 'CW2405%'")).toInt(),
            1);
        QCOMPARE(paidTotal(*side), 362.35);
    }

    // A payment of 30 to a supplier is saved unheard, a stock-in of S1 and of S2 after it;
    // the slip pressed again replaces its row with what it shows, in its place in both runs, or
    // is refused when the row was deleted elsewhere, also when another slip took its number
    // since. Codes that differ in the case of a letter beyond ASCII are two suppliers where the
    // database folds the ASCII letters only (SQLite, PostgreSQL in the character type C) and one
    // where it folds every letter (PostgreSQL in a UTF-8 one; there the supplier's row is spelt
    // as the slip's new code): the totals settle on the supplier the database takes.
    void earlierSaveIsReplaced_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("first"); // the partner of the unheard save
        QTest::addColumn<QString>("partner");
        // What happens between the two saves: nothing, "deleted", or "taken", meaning deleted and
        // then another slip saved under the same number.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("stored"); // the partner of the slip's number; empty: none
        // Amount of the row left, or 0 when none is left, since the query then yields null.
        QTest::addColumn<double>("storedAmount");
        QTest::addColumn<QString>("characterType"); // PostgreSQL's; empty: the server's UTF-8
        QTest::newRow("amount changed") << 40.0 << "S1"
                                        << "S1" << QString() << "S1" << 40.0 << QString();
        QTest::newRow("partner changed") << 30.0 << "S1"
                                         << "S2" << QString() << "S2" << 30.0 << QString();
        QTest::newRow("both changed") << 12.5 << "S1"
                                      << "S2" << QString() << "S2" << 12.5 << QString();
        // The row is gone, so the retry throws and nothing remains.
        QTest::newRow("deleted elsewhere") << 40.0 << "S1"
                                           << "S1"
                                           << "deleted" << QString() << 0.0 << QString();
        // Another slip of 7 for S1 holds the number. The retry is refused and leaves that row as
        // it is.
        QTest::newRow("deleted, and its number taken") << 40.0 << "S1"
                                                       << "S2"
                                                       << "taken"
                                                       << "S1" << 7.0 << QString();
        // Runs each pair of codes beyond ASCII under the server's own character type and under C.
        // The full-width pair runs only under the former.
        for (const QString &characterType : {QString(), QStringLiteral("C")}) {
            const QString in = characterType.isEmpty() ? QString() : QStringLiteral(", C");
            QTest::addRow("accented letter's case changed%s", qPrintable(in))
                << 30.0 << QStringLiteral("É1") << QStringLiteral("é1") << QString()
                << QStringLiteral("é1") << 30.0 << characterType;
            QTest::addRow("dotted I's case changed%s", qPrintable(in))
                << 30.0 << QStringLiteral("İ1") << QStringLiteral("i1") << QString()
                << QStringLiteral("i1") << 30.0 << characterType;
        }
        QTest::newRow("full-width letter's case changed")
            << 30.0 << QStringLiteral("Ｂ1") << QStringLiteral("ｂ1") << QString()
            << QStringLiteral("ｂ1") << 30.0 << QString();
    }
    void earlierSaveIsReplaced()
    {
        QFETCH(double, amount);
        QFETCH(QString, first);
        QFETCH(QString, partner);
        QFETCH(QString, meanwhile);
        QFETCH(QString, stored);
        QFETCH(double, storedAmount);
        QFETCH(QString, characterType);
        if (!characterType.isEmpty())
            begin(characterType);
        const StatementSide &side = StatementSide::of(Side::Supplier);
        exec(QStringLiteral("insert into dd_gysmcb(gysbh,gysmc) values('S1','甲'),"
                            "('S2','乙')"));
        // The partner's code goes first. Where the database folds the two codes into one, only the
        // partner's spelling is inserted, and on conflict skips the first code.
        for (const QString &code : {partner, first})
            exec(QStringLiteral("insert into dd_gysmcb(gysbh,gysmc) values(:c,'丙') on conflict "
                                "do nothing"),
                 {{QStringLiteral("c"), code}});
        FreeLedgerEntry entry;
        entry.zddh = QStringLiteral("CW24051000100001");
        entry.zy = QStringLiteral("预付");
        entry.hkje = 30;
        entry.djrq = QDate(2024, 5, 9);
        entry.khbh = first;
        const QDate day(2024, 5, 10);
        // First save under token t1, whose answer the slip never saw.
        QCOMPARE(SaveFreeLedgerEntry(side, entry, {QStringLiteral("t1")}, day), entry.zddh);
        // Stock-ins saved after the payment for both suppliers change their totals, and the
        // invariants check at the end must still find those totals consistent.
        SaveNewStockIn(QStringLiteral("S1"), goodsLine(QStringLiteral("A"), 5, 20));
        SaveNewStockIn(QStringLiteral("S2"), goodsLine(QStringLiteral("A"), 3, 10));
        if (!meanwhile.isEmpty()) {
            // Deletes the row as read now, as another window would.
            QVERIFY(DeleteLedgerRow(side, shown(iidOf(entry.zddh))));
            if (meanwhile == QLatin1String("taken")) {
                FreeLedgerEntry other = entry;
                other.hkje = 7;
                // The freed number goes to another slip of 7 for the first partner.
                QCOMPARE(SaveFreeLedgerEntry(side, other, {QStringLiteral("x")}, day), entry.zddh);
            }
        }
        entry.hkje = amount;
        entry.khbh = partner;
        // t1 among the tokens ties the retry to the first save.
        const QStringList tokens{QStringLiteral("t1"), QStringLiteral("t2")};
        // With the row untouched the retry replaces it; otherwise it throws StaleDocument.
        if (meanwhile.isEmpty())
            QCOMPARE(SaveFreeLedgerEntry(side, entry, tokens, day), entry.zddh);
        else
            QVERIFY_THROWS_EXCEPTION(StaleDocument, SaveFreeLedgerEntry(side, entry, tokens, day));
        QCOMPARE(ledgerRows(), stored.isEmpty() ? 0 : 1);
        QCOMPARE(value(QStringLiteral("select khbh from dd_hkb")).toString(), stored);
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb")).toDouble(), storedAmount);
        // Invariants::check over the program's connection must report no faults, whichever row was
        // replaced, deleted or kept.
        const Invariants::Result result = Invariants::check(*dbhouse->adoconn, {});
        QVERIFY2(result.holds(), qPrintable(result.faults.join(QLatin1Char('\n'))));
    }

    // Whatever the slip let through, no amount or date out of range reaches the ledger.
    void freeEntryOutOfRangeWritesNothing_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        // Amounts must have an absolute value below 1e12, and years must lie within 1900 to 2999.
        // NaN and infinity fail the amount check too.
        const QString tooLarge = QStringLiteral("金额超出范围：绝对值须小于1000000000000！");
        const QString badYear = QStringLiteral("日期超出范围：年份须在1900至2999之间！");
        const QDate day(2024, 5, 9);
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << day << tooLarge;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << day << tooLarge;
        QTest::newRow("-1e308") << -1e308 << day << tooLarge;
        // The bound itself is refused.
        QTest::newRow("1e12") << 1e12 << day << tooLarge;
        QTest::newRow("year 1") << 5.0 << QDate(1, 1, 1) << badYear;
        QTest::newRow("year 12000") << 5.0 << QDate(12000, 1, 1) << badYear;
    }
    void freeEntryOutOfRangeWritesNothing()
    {
        QFETCH(double, amount);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        FreeLedgerEntry entry;
        entry.zddh = QStringLiteral("CW24051000100001");
        entry.hkje = amount;
        entry.djrq = date;
        entry.khbh = QStringLiteral("P1");
        const int before = ledgerRows();
        try {
            // No partner or token is set up. The range checks stop the save with a
            // std::runtime_error whose text is the message.
            SaveFreeLedgerEntry(StatementSide::of(Side::Customer), entry, {}, QDate(2024, 5, 10));
            QFAIL("saved");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(ledgerRows(), before);
    }

    void numberTakenMeanwhileIsRedrawn()
    {
        // Numbers are shared by both kinds: …0002 is an expense row yet still blocks a customer
        // save from taking it.
        exec(QStringLiteral("insert into dd_hkb(zddh,bz) values('CW24051000100001','应收款'),"
                            "('CW24051000100002','应付款')"));
        FreeLedgerEntry entry;
        entry.zddh = QStringLiteral("CW24051000100001");
        entry.djrq = QDate(2024, 5, 10);
        entry.khbh = QStringLiteral("P1");
        // The requested …0001 is taken, so the save draws …0003, the next free number, and returns
        // it.
        QCOMPARE(
            SaveFreeLedgerEntry(StatementSide::of(Side::Customer), entry, {}, QDate(2024, 5, 10)),
            QStringLiteral("CW24051000100003"));
        QCOMPARE(ledgerRows(), 3);
        QCOMPARE(value(QStringLiteral("select khbh from dd_hkb where zddh='CW24051000100003'"))
                     .toString(),
                 QStringLiteral("P1"));
    }

    void deleteGivesTheAmountBackToItsDocument_data() { sides(); }
    void deleteGivesTheAmountBackToItsDocument()
    {
        QFETCH(const StatementSide *, side);
        partnerWithPayments(*side);
        // CW1 paid 300 on D1. The document goes from paid 300 and owed 200 to 0 and 500, and the
        // partner's paid total goes from 350 to 50.
        QVERIFY(DeleteLedgerRow(*side, shown(iidOf(QStringLiteral("CW1")))));
        QCOMPARE(document(*side), (QList<double>{0, 500}));
        QCOMPARE(ledgerRows(), 2);
        QCOMPARE(paidTotal(*side), 50.0);

        // CW2 is on no document, so only the paid total falls, from 50 to 0. CW3 of the other kind
        // remains.
        QVERIFY(DeleteLedgerRow(*side, shown(iidOf(QStringLiteral("CW2")))));
        QCOMPARE(document(*side), (QList<double>{0, 500}));
        QCOMPARE(paidTotal(*side), 0.0);
        QCOMPARE(ledgerRows(), 1);
    }

    void rowDeletedElsewhereIsNotGivenBackTwice()
    {
        const StatementSide &side = StatementSide::of(Side::Customer);
        partnerWithPayments(side);
        // One read of the row, used for both deletes.
        const ShownRow row = shown(iidOf(QStringLiteral("CW1")));
        QVERIFY(DeleteLedgerRow(side, row));
        // The second delete finds the row gone and returns false. The document stays at {0, 500}
        // instead of receiving another 300.
        QVERIFY(!DeleteLedgerRow(side, row));
        QCOMPARE(document(side), (QList<double>{0, 500}));
    }

    void failedDeleteChangesNothing_data() { sides(); }
    void failedDeleteChangesNothing()
    {
        QFETCH(const StatementSide *, side);
        partnerWithPayments(*side);
        // The ledger row is deleted before the document's amounts are given back, which fails.
        exec(QStringLiteral("drop table %1").arg(side->account.headerTable));
        // The failure rolls the delete back: all three rows, CW1 among them, and the paid total of
        // 350 remain.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 DeleteLedgerRow(*side, shown(iidOf(QStringLiteral("CW1")))));
        QCOMPARE(ledgerRows(), 3);
        QVERIFY(iidOf(QStringLiteral("CW1")) > 0);
        QCOMPARE(paidTotal(*side), 350.0);
    }
};

QTEST_MAIN(TestLedgerBook)
#include "tst_ledgerbook.moc"
