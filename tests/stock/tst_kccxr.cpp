/*
 * Drives the stock list window through its global form pointer against a fresh database for each
 * test, and checks the grid's rows, the status panels' totals and the row colours. Each test seeds
 * goods and stock rows through the fixture, opens the list, then works it through its buttons and
 * menu action. The refresh button re-reads after a search text or a server-side change. The delete
 * action asks through the fixture's scripted prompts, and the goods look-up runs its picker
 * through the scripted modal hook. The helpers read the grid model by column name, so they follow
 * whatever order the list sorts in.
 */
#include "stock_support.h"

#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/statuspanels.h"
#include "stock/kccxr.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestKccxr : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and released in cleanup, so every test starts from the fixture's fresh
    // database and an empty prompt script.
    std::unique_ptr<ProgramFixture> m_program;

    // Stores the new window in the global Formkccxr, which the helpers read and cleanup deletes;
    // call it once per test.
    TFormkccxr *openList()
    {
        Formkccxr = new TFormkccxr;
        return Formkccxr;
    }

    // Looks the column up by field name on each call, so it holds for any column order; row counts
    // from 0 in list order.
    QString cell(int row, const char *field)
    {
        GridModel *m = Formkccxr->dbgrid1->model();
        return m->text(row, m->columnOf(QString::fromLatin1(field)));
    }

    // fetchAll comes first because the list reads its rows a page at a time; without it, rows past
    // the first page would be missing, which longListReadByPages depends on.
    QStringList codes()
    {
        QStringList out;
        GridModel *m = Formkccxr->dbgrid1->model();
        m->fetchAll();
        for (int r = 0; r < m->rowCount(); ++r)
            out << cell(r, "spbh");
        return out;
    }

    // Panels 0 and 2 hold the labels, 1 and 3 the quantity and value totals.
    QString total(int panel) { return Formkccxr->sb1->panelText(panel); }

    // Counts on the server, not in the grid, so a delete is checked where it is stored.
    int stockRows()
    {
        return m_program->serverValue(QStringLiteral("select count(*) from dd_kcb")).toInt();
    }

private slots:
    void init() { m_program = std::make_unique<ProgramFixture>(true); }

    void cleanup()
    {
        delete Formkccxr;
        m_program.reset();
    }

    // With no stock rows the grid is empty and both value panels read 0, not blank.
    void emptyDatabaseShowsZeroTotals()
    {
        openList();
        QCOMPARE(Formkccxr->dbgrid1->model()->rowCount(), 0);
        QCOMPARE(total(0), QStringLiteral("总数量"));
        QCOMPARE(total(1), QStringLiteral("0"));
        QCOMPARE(total(2), QStringLiteral("总金额"));
        QCOMPARE(total(3), QStringLiteral("0"));
    }

    // The value follows the goods' price, not the stored value; a stock row without a goods
    // row is neither listed nor counted; missing limits read as 0.
    void valuesStatusAndTotals()
    {
        addGoods(*m_program,
                 {.spbh = QStringLiteral("G1"), .spmc = QStringLiteral("铜版纸"), .jhdj = 2.5});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("G2"), .spmc = QStringLiteral("油墨"), .jhdj = 4});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("G3"), .spmc = QStringLiteral("胶水"), .jhdj = 1});
        // The stored kcje of 99 is ignored: the list shows 3 × 2.5 = 7.50. Both limits NULL read
        // as 0, so a quantity of 3 is above an upper limit of 0 and shows as over.
        addStock(*m_program, QStringLiteral("G1"), 3,
                 {{QStringLiteral("kcje"), 99},
                  {QStringLiteral("sx"), QVariant()},
                  {QStringLiteral("xx"), QVariant()}});
        addStock(*m_program, QStringLiteral("G2"), 0.5,
                 {{QStringLiteral("sx"), 100}, {QStringLiteral("xx"), 10}});
        addStock(*m_program, QStringLiteral("G3"), 50,
                 {{QStringLiteral("sx"), 100}, {QStringLiteral("xx"), 10}});
        // A stock code with no goods row; its 1000 must show up neither in the list nor in either
        // total.
        addStock(*m_program, QStringLiteral("ORPHAN"), 1000);
        openList();
        QCOMPARE(codes(), (QStringList{"G1", "G2", "G3"}));
        QCOMPARE(cell(0, "expr1001"), QStringLiteral("7.50"));
        QCOMPARE(cell(0, "kcsl"), QStringLiteral("3.00"));
        QCOMPARE(cell(0, "kczt2"), QStringLiteral("过量"));
        QCOMPARE(cell(1, "kczt2"), QStringLiteral("不足"));
        QCOMPARE(cell(2, "kczt2"), QStringLiteral("正常"));
        GridModel *m = Formkccxr->dbgrid1->model();
        const auto color = [m](int row) {
            return m->data(m->index(row, 0), Qt::ForegroundRole).value<QColor>();
        };
        // Green for over, red for short and black for normal, read from the first column's
        // foreground.
        QCOMPARE(color(0), QColor(0, 128, 0));
        QCOMPARE(color(1), QColor(255, 0, 0));
        QCOMPARE(color(2), QColor(0, 0, 0));
        // Quantities 3 + 0.5 + 50 = 53.5; values 3×2.5 + 0.5×4 + 50×1 = 7.5 + 2 + 50 = 59.5.
        QCOMPARE(total(1), QStringLiteral("53.5"));
        QCOMPARE(total(3), QStringLiteral("59.5"));

        // Changing the price on the server and pressing refresh shows that the value is computed
        // when the row is read: 3 × 3 = 9.00.
        m_program->serverExec(QStringLiteral("update dd_spmcb set jhdj=3 where spbh='G1'"));
        Formkccxr->BitBtn38->click();
        QCOMPARE(cell(0, "expr1001"), QStringLiteral("9.00"));
    }

    void searchByPrefix_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // A1 is matched at the start of the code (A1X), the name (B2), the model (C3) or the batch
        // (D4); E5's name holds A1 only further in, so E5 is left out.
        QTest::newRow("code, name, model, batch") << "A1" << QStringList{"A1X", "B2", "C3", "D4"};
        // The match ignores case.
        QTest::newRow("lower case") << "a1" << QStringList{"A1X", "B2", "C3", "D4"};
        QTest::newRow("none") << "Q" << QStringList{};
        QTest::newRow("empty lists all") << "" << QStringList{"A1X", "B2", "C3", "D4", "E5"};
    }

    void searchByPrefix()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        addGoods(*m_program,
                 {.spbh = QStringLiteral("A1X"), .spmc = QStringLiteral("纸"), .jhdj = 1});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("B2"), .spmc = QStringLiteral("A1纸"), .jhdj = 1});
        addGoods(*m_program, {.spbh = QStringLiteral("C3"),
                              .spmc = QStringLiteral("墨"),
                              .xhgg = QStringLiteral("A1规格"),
                              .jhdj = 1});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("D4"), .spmc = QStringLiteral("胶"), .jhdj = 1});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("E5"), .spmc = QStringLiteral("纸A1"), .jhdj = 2});
        for (const char *code : {"A1X", "B2", "C3", "E5"})
            addStock(*m_program, QString::fromLatin1(code), 1);
        addStock(*m_program, QStringLiteral("D4"), 1,
                 {{QStringLiteral("ph"), QStringLiteral("A1-2026")}});
        openList();
        Formkccxr->Edit41->setText(search);
        Formkccxr->BitBtn38->click();
        QCOMPARE(codes(), expected);
        // Every stock row holds quantity 1, so the quantity total equals the number of rows
        // listed.
        QCOMPARE(total(1), QString::number(expected.size()));
    }

    // "No" keeps the row; "Yes" removes that row alone and the totals follow at once.
    void deleteOneRow()
    {
        addGoods(*m_program,
                 {.spbh = QStringLiteral("G1"), .spmc = QStringLiteral("纸"), .jhdj = 2});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("G2"), .spmc = QStringLiteral("墨"), .jhdj = 1});
        addStock(*m_program, QStringLiteral("G1"), 3);
        addStock(*m_program, QStringLiteral("G2"), 4);
        openList();
        // The delete acts on the dataset's current row, so the row is located first.
        dbhouse->qkcr->locate(QStringLiteral("spbh"), QStringLiteral("G1"));
        // Answers are queued before the action fires; the scripted prompt takes them in order.
        m_program->script.answers << Prompt::No;
        Formkccxr->N1->trigger();
        QCOMPARE(m_program->script.lastText(), QStringLiteral("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(m_program->script.shown.last().caption, QStringLiteral("询问"));
        // No keeps both rows on the server.
        QCOMPARE(stockRows(), 2);
        m_program->script.answers << Prompt::Yes;
        Formkccxr->N1->trigger();
        QCOMPARE(stockRows(), 1);
        QCOMPARE(codes(), QStringList{"G2"});
        // Only G2 is left, with quantity 4 at price 1, so both totals read 4.
        QCOMPARE(total(1), QStringLiteral("4"));
        QCOMPARE(total(3), QStringLiteral("4"));
    }

    // Stock that a document moved after the list read the row is not the row the operator
    // chose to delete: it stays, and the list shows it anew.
    void deleteLeavesStockMovedSince()
    {
        addGoods(*m_program,
                 {.spbh = QStringLiteral("G1"), .spmc = QStringLiteral("纸"), .jhdj = 2});
        addStock(*m_program, QStringLiteral("G1"), 0);
        openList();
        QVERIFY(dbhouse->qkcr->locate(QStringLiteral("spbh"), QStringLiteral("G1")));
        // Raises the stored quantity behind the list: the list still holds 0 while the server
        // holds 5.
        m_program->serverExec(QStringLiteral("update dd_kcb set kcsl=kcsl+5 where spbh='G1'"));
        Formkccxr->N1->trigger();
        QCOMPARE(m_program->script.texts(),
                 (QStringList{QStringLiteral("您确定要删除你选择的这条记录吗？"),
                              ShownRow::staleMessage()}));
        QCOMPARE(stockRows(), 1);
        // The list has re-read the row, so it now shows the server's 5.
        QCOMPARE(cell(0, "kcsl"), QStringLiteral("5.00"));
        QCOMPARE(total(1), QStringLiteral("5"));
    }

    // A list longer than a page: the first page alone is read, yet the totals count every row;
    // a delete deep in the list keeps the place and the totals follow.
    void longListReadByPages()
    {
        // More than one page: opening fetches 100 rows and leaves 30 for later pages.
        constexpr int Rows = 130;
        // Inserted out of order, so the list's order is not the key's.
        for (int i = Rows - 1; i >= 0; --i) {
            // Zero-padded to three digits, so G000 to G129 sort in the same order as their
            // numbers.
            const QString code = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
            addGoods(*m_program, {.spbh = code, .spmc = QStringLiteral("纸"), .jhdj = 2});
            addStock(*m_program, code, 1);
        }
        openList();
        // Only the first page is fetched at open, yet the totals count all 130 rows and 130 × 2 =
        // 260, so they are not summed from the fetched rows.
        QCOMPARE(dbhouse->qkcr->fetchedCount(), 100);
        QCOMPARE(total(1), QString::number(Rows));
        QCOMPARE(total(3), QString::number(Rows * 2));
        QStringList expected;
        for (int i = 0; i < Rows; ++i)
            expected << QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(codes(), expected);

        Formkccxr->BitBtn38->click();
        // G120 lies past the first page, so locate has to reach beyond the 100 rows fetched.
        QVERIFY(dbhouse->qkcr->locate(QStringLiteral("spbh"), QStringLiteral("G120")));
        m_program->script.answers << Prompt::Yes;
        Formkccxr->N1->trigger();
        // After the delete the current row moves on to the next code, G121, instead of going back
        // to the top.
        QCOMPARE(dbhouse->qkcr->field(QStringLiteral("spbh")).asString(), QStringLiteral("G121"));
        QCOMPARE(total(1), QString::number(Rows - 1));
        expected.removeOne(QStringLiteral("G120"));
        QCOMPARE(codes(), expected);
    }

    void cellClickKeepsTheCode()
    {
        addGoods(*m_program, {.spbh = QStringLiteral("G1"), .spmc = QStringLiteral("纸")});
        addStock(*m_program, QStringLiteral("G1"), 3);
        openList();
        // Cleared first, so the check proves that the click wrote the current row's code.
        SelectedKey.clear();
        Formkccxr->dbgrid1CellClick();
        QCOMPARE(SelectedKey, QStringLiteral("G1"));
    }

    // ">>>": no goods found leaves the box and opens nothing; a single goods puts its code into
    // the box before the picker opens; the goods chosen in the picker ends in the box, and a
    // cancelled picker keeps what the box holds.
    void goodsLookup()
    {
        addGoods(*m_program, {.spbh = QStringLiteral("P100"),
                              .spmc = QStringLiteral("纸"),
                              .wlorcp = QStringLiteral("产品")});
        addGoods(*m_program, {.spbh = QStringLiteral("P200"), .spmc = QStringLiteral("墨")});
        openList();
        QStringList pickers;
        int answer = Prompt::No;
        // Each modal dialog goes through this hook: it records the dialog's name with what the box
        // held when it opened, makes P200 current in the goods query, and returns answer.
        m_program->script.runModal = [&](QDialog *dialog) {
            pickers << dialog->objectName() + QLatin1Char(':') + Formkccxr->Edit41->text();
            dbhouse->qspcx->locate(QStringLiteral("spbh"), QStringLiteral("P200"));
            return answer;
        };
        GoodsKind.clear();
        Formkccxr->Edit41->setText(QStringLiteral("Z"));
        // Z matches no goods: the box keeps Z and no picker opens.
        Formkccxr->BitBtn1Click();
        QCOMPARE(Formkccxr->Edit41->text(), QStringLiteral("Z"));
        QVERIFY(pickers.isEmpty());
        Formkccxr->Edit41->setText(QStringLiteral("p1"));
        // p1 matches P100 alone, ignoring case, so P100 is written into the box before the picker
        // opens; the picker is refused, so the box keeps P100 even though the hook made P200
        // current.
        Formkccxr->BitBtn1Click();
        QCOMPARE(Formkccxr->Edit41->text(), QStringLiteral("P100"));
        QCOMPARE(pickers, QStringList{QStringLiteral("Formdcspqmv:P100")});
        QCOMPARE(GoodsKind, QStringLiteral("物料"));
        // The goods query is closed once the look-up ends, whether the picker was accepted or
        // refused.
        QVERIFY(!dbhouse->qspcx->isActive());

        answer = Prompt::Yes;
        // P matches both goods; the accepted picker puts the hook's current P200 into the box.
        Formkccxr->Edit41->setText(QStringLiteral("P"));
        Formkccxr->BitBtn1Click();
        QCOMPARE(Formkccxr->Edit41->text(), QStringLiteral("P200"));
        QVERIFY(!dbhouse->qspcx->isActive());
    }
};

QTEST_MAIN(TestKccxr)
#include "tst_kccxr.moc"
