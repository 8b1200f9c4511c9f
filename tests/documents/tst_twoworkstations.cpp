#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/partnerbook.h"
#include "documents/dockind.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "stockin/stockinkind.h"
#include "stockout/stockoutkinds.h"
#include "tests/documents/servicecase.h"
#include "tests/support/goodsline.h"
#include "tests/support/programfixture.h"

#include <QtTest>
#include <array>
#include <memory>

namespace {

const QDate Day(2024, 12, 5);

DocHeader header(const QString &number, const QString &partner)
{
    DocHeader h;
    h.number = number;
    h.date = Day;
    h.partnerCode = partner;
    h.partnerName = QStringLiteral("名称") + partner;
    h.warehouse = QStringLiteral("总仓");
    h.settlement = QStringLiteral("现金");
    return h;
}

} // namespace

// Two workstations on one stored document of each kind, and a save pressed again after its
// commit went unseen: no road stores a document twice or brings a deleted one back.
class TestTwoWorkstations : public QObject, private ServiceCase
{
    Q_OBJECT

private slots:
    void init()
    {
        start({"insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','名称G1',100)",
               "insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','名称K1',100)",
               "insert into dd_ywyb(bh,xm) values('001','李四')",
               "insert into dd_kcb(spbh,kcsl) values('A',10)"});
    }
    void cleanup() { m_fixture.reset(); }

    // Workstations A and B hold the same stored document of 5 of goods A. B re-saves it with 6,
    // deletes it, or deletes it and saves a new one of 6 under its number; then A re-saves its
    // copy with 7, or deletes it. A stale re-save writes nothing, keeps A's work lines and says
    // why; a delete takes away whatever is stored.
    void twoWorkstations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("byB");
        QTest::addColumn<QString>("byA");
        QTest::addColumn<int>("documents");
        QTest::addColumn<double>("stockA"); // 10 before
        QTest::addColumn<double>("amount");
        const char *const names[] = {"stock-in", "sales", "requisition"};
        const double sign[] = {1, 0, -1};
        for (int k = 0; k < 3; ++k) {
            const double six = 10 + 6 * sign[k];
            QTest::addRow("%s: re-save after re-save", names[k]) << k << "resave"
                                                                 << "resave" << 1 << six << 6.0;
            QTest::addRow("%s: re-save after delete", names[k]) << k << "delete"
                                                                << "resave" << 0 << 10.0 << 0.0;
            QTest::addRow("%s: re-save after delete and new save", names[k])
                << k << "anew"
                << "resave" << 1 << six << 6.0;
            QTest::addRow("%s: delete after re-save", names[k]) << k << "resave"
                                                                << "delete" << 0 << 10.0 << 0.0;
        }
    }
    void twoWorkstations()
    {
        QFETCH(int, kind);
        QFETCH(QString, byB);
        QFETCH(QString, byA);
        QFETCH(int, documents);
        QFETCH(double, stockA);
        QFETCH(double, amount);
        const DocKind &k = *std::array{&StockInKind(), &SalesKind(), &RequisitionKind()}[kind];
        const QString partner = QStringList{"G1", "K1", "001"}.at(kind);
        const QString number =
            std::array{NewStockInNumber, NewStockOutNumber, NewRequisitionNumber}[kind](Day);
        const DocHeader h = header(number, partner);
        save(k, h, false, {goodsLine("A", 5, 1)});
        DocHeader loadedByA = h;
        loadedByA.version = DocLoader::readHeader(k, number)->version;

        if (byB != QLatin1String("resave"))
            QVERIFY(DeleteDocument(k, number));
        if (byB != QLatin1String("delete"))
            save(k, h, byB == QLatin1String("resave"), {goodsLine("A", 6, 1)});
        if (byA == QLatin1String("resave")) {
            lines(k, {goodsLine("A", 7, 1)});
            QVERIFY_THROWS_EXCEPTION(StaleDocument, SaveDocument(k, loadedByA, true));
            QCOMPARE(StaleDocument::message(),
                     QStringLiteral("单据已被其他用户修改或删除，请重新打开！"));
            QCOMPARE(WorkTable(k).lines().value(0).value("sl").toDouble(), 7.0);
        } else {
            QVERIFY(DeleteDocument(k, number));
        }

        const QString where = QStringLiteral(" where %1= :n").arg(k.keyColumn);
        QCOMPARE(count(QStringLiteral("select count(*) from ") + k.headerTable), documents);
        QCOMPARE(
            count(QStringLiteral("select count(*) from ") + k.lineTable + where, {{"n", number}}),
            documents);
        QCOMPARE(value(QStringLiteral("select sum(je) from ") + k.lineTable), amount);
        QCOMPARE(stock(QStringLiteral("A")), stockA);
        if (!k.hasDebt())
            return;
        QCOMPARE(PartnerBook::currentDebt(k.account(), partner), 100 + amount);
        if (documents == 1) {
            QCOMPARE(value(QStringLiteral("select yqqzje from ") + k.headerTable), 100.0);
            QCOMPARE(value(QStringLiteral("select ljqkje from ") + k.headerTable), 106.0);
        }
    }

    // The save pressed again after its commit went unseen finds the stored document by the
    // token written with it, and replaces it instead of storing the delivery twice.
    void unseenCommitIsFoundByItsToken()
    {
        const QString number = NewStockInNumber(Day);
        lines(StockInKind(), {goodsLine("A", 60, 2.5)});
        const QString unseen = NewSaveToken();
        SaveDocument(StockInKind(), header(number, QStringLiteral("G1")), false, {unseen});
        const SaveOutcome again = SaveDocument(StockInKind(), header(number, QStringLiteral("G1")),
                                               false, {unseen, NewSaveToken()});
        QCOMPARE(again.number, number);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb")), 1);
        QCOMPARE(stock(QStringLiteral("A")), 70.0);
        QCOMPARE(value(QStringLiteral("select zjhje from dd_gysmcb where gysbh='G1'")), 150.0);
        QCOMPARE(DocLoader::readHeader(StockInKind(), number)->version, again.version);
    }
};

QTEST_MAIN(TestTwoWorkstations)
#include "tst_twoworkstations.moc"
