/*
 * Tests the goods picker TFormdcspqmv over four goods: materials W1 to W3 in different categories
 * and the product P1. open sets GoodsKind to materials, runs Goods::searchKind on dbhouse->qspcx
 * and shows the picker once its category tree has filled. tick sets a row's check state through
 * the grid model, and codes reads the ticked rows back by moving the picker's dataset. The tests
 * cover tick order after sorting, ticks kept per picker, Enter and double click ending with result
 * 6, tree filtering, searches clearing ticks, and adding or modifying goods through a scripted
 * modal editor.
 */
#include "goodsdata.h"

#include "core/dbware.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/goods.h"
#include "masterdata/xzsp.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "tests/support/grantedmenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace GoodsData;

class TestDcspqmv : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    Prompt::Script &script() { return m_program->script; }
    // listed reads this shared dataset in its current row order.
    Dataset *qspcx() { return dbhouse->qspcx; }

    QStringList listed()
    {
        QStringList codes;
        for (int row = 0; row < qspcx()->recordCount(); ++row)
            codes << qspcx()->valueAt(row, qspcx()->fieldIndex(QStringLiteral("spbh"))).toString();
        return codes;
    }

    static QStringList codes(TFormdcspqmv &picker)
    {
        QStringList codes;
        for (int row : picker.tickedRows()) {
            // Moving the record pointer leaves the picker's dataset on the last ticked row.
            picker.dataset()->setRecNo(row);
            codes << picker.dataset()->field(QStringLiteral("spbh")).asString();
        }
        return codes;
    }

    static int rowOf(TFormdcspqmv &picker, const QString &code)
    {
        Dataset *q = picker.dataset();
        for (int row = 0; row < q->recordCount(); ++row)
            if (q->valueAt(row, q->fieldIndex(QStringLiteral("spbh"))).toString() == code)
                return row;
        // The value is -1 when the code is absent, and tick and pressEnterOn pass it on unchecked.
        return -1;
    }

    static void tick(TFormdcspqmv &picker, const QString &code)
    {
        GridModel *model = picker.dbgrid3->model();
        // Column 0 holds the tick box, and setting CheckStateRole on the model ticks the row
        // without a click.
        model->setData(model->index(rowOf(picker, code), 0), Qt::Checked, Qt::CheckStateRole);
    }

    static void pressEnterOn(TFormdcspqmv &picker, const QString &code)
    {
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.dataset()->setRecNo(rowOf(picker, code));
        QTest::keyClick(picker.dbgrid3->view(), Qt::Key_Return);
    }

    // The picker as a caller opens it over the materials.
    std::unique_ptr<TFormdcspqmv> open()
    {
        // searchKind is run with 物料, which keeps the product P1 out of the first list.
        GoodsKind = QStringLiteral("物料");
        Goods::searchKind(*qspcx(), QString(), GoodsKind);
        auto picker = std::make_unique<TFormdcspqmv>(nullptr);
        picker->show();
        // open returns a value, so it reports failure with QTest::qVerify; QVERIFY would need a
        // void function.
        QTest::qVerify(QTest::qWaitForWindowExposed(picker.get()), "qWaitForWindowExposed", "",
                       __FILE__, __LINE__);
        // The result of waitForTree is ignored; a tree that never fills surfaces later, when
        // clickNode finds no node.
        waitForTree(*picker->pane());
        return picker;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        storeCategories(*m_program);
        // W3 is stored first, under category 2. The pinyin initials tbz, jbz, hm and hc are what
        // the searches match.
        storeGoods(*m_program, QStringLiteral("W3"), QStringLiteral("铜版纸"),
                   QStringLiteral("物料"), 2, 1, QString(), QStringLiteral("tbz"));
        storeGoods(*m_program, QStringLiteral("W1"), QStringLiteral("胶版纸"),
                   QStringLiteral("物料"), 1, 0, QString(), QStringLiteral("jbz"));
        storeGoods(*m_program, QStringLiteral("W2"), QStringLiteral("黑墨"), QStringLiteral("物料"),
                   3, 0, QString(), QStringLiteral("hm"));
        storeGoods(*m_program, QStringLiteral("P1"), QStringLiteral("画册"), QStringLiteral("产品"),
                   1, 0, QString(), QStringLiteral("hc"));
    }

    void cleanup() { m_program.reset(); }

    // The caller walks the ticked rows in the grid's order, also after a sort by a title.
    void ticksInGridOrder()
    {
        auto picker = open();
        // The first list is W1, W2, W3, although W3 was stored first.
        QCOMPARE(listed(), (QStringList{"W1", "W2", "W3"}));
        // The global Formdcspqmv points at the picker just built.
        QCOMPARE(Formdcspqmv, picker.get());
        tick(*picker, QStringLiteral("W3"));
        tick(*picker, QStringLiteral("W1"));
        QCOMPARE(codes(*picker), (QStringList{"W1", "W3"}));
        QCOMPARE(picker->tickedCount(), 2);
        // After sortBy(2, false) the ticked codes come back as W3, W1, so they follow the grid's
        // rows, not the order of ticking.
        picker->dbgrid3->model()->sortBy(2, false);
        QCOMPARE(codes(*picker), (QStringList{"W3", "W1"}));
        // No goods row has sfxz set, so the ticks are kept in the picker and never written to the
        // server table.
        QCOMPARE(m_program
                     ->serverValue(QStringLiteral("select count(*) from dd_spmcb where sfxz "
                                                  "= :t"),
                                   {{QStringLiteral("t"), true}})
                     .toInt(),
                 0);
    }

    // Two pickers (two workstations) never see or clear each other's ticks.
    void ticksBelongToOnePicker()
    {
        auto first = open();
        auto second = std::make_unique<TFormdcspqmv>(nullptr);
        tick(*first, QStringLiteral("W2"));
        tick(*second, QStringLiteral("W1"));
        second->BitBtn7->click(); // a search clears the second one's ticks only
        QCOMPARE(codes(*first), QStringList{"W2"});
        QCOMPARE(second->tickedCount(), 0);
    }

    // A click on a row's tick box ticks it at once: the caller counts it with no wait.
    void clickTicksAtOnce()
    {
        auto picker = open();
        GridView *view = picker->dbgrid3->view();
        QStyleOptionViewItem option;
        option.initFrom(view);
        // The tick box rectangle is asked from the view's own style, so the click hits the
        // indicator whatever style is in use.
        option.rect = view->visualRect(
            picker->dbgrid3->model()->index(rowOf(*picker, QStringLiteral("W2")), 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(picker->tickedCount(), 1);
        // BitBtn5 accepts with result 6 and keeps the tick.
        picker->BitBtn5->click();
        QCOMPARE(picker->result(), 6);
        QCOMPARE(codes(*picker), QStringList{"W2"});
    }

    void enterAndDoubleClick()
    {
        auto picker = open();
        pressEnterOn(*picker, QStringLiteral("W2"));
        QCOMPARE(picker->result(), 6);
        QCOMPARE(codes(*picker), QStringList{"W2"});
        pressEnterOn(*picker, QStringLiteral("W2")); // a ticked row stays ticked
        QCOMPARE(codes(*picker), QStringList{"W2"});

        // Result 0 and a fresh show let the double-click part start from a clean state.
        picker->setResult(0);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        const int row = rowOf(*picker, QStringLiteral("W3"));
        GridView *view = picker->dbgrid3->view();
        // Column 3 is a data cell away from the tick box in column 0, so the double click chooses
        // the row without ticking it.
        const QRect cell = view->visualRect(picker->dbgrid3->model()->index(row, 3));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(picker->result(), 6);
        QCOMPARE(picker->dataset()->field(QStringLiteral("spbh")).asString(), QStringLiteral("W3"));
        QCOMPARE(codes(*picker), QStringList{"W2"}); // not ticked by the double click
    }

    // The tree keeps ticks and filters by kind below the root; a search clears them; "全选"
    // changes only the rows shown.
    void treeSearchAndTickAll()
    {
        auto picker = open();
        tick(*picker, QStringLiteral("W2"));
        clickNode(*picker->pane(), QStringLiteral("纸张"));
        // Under 纸张 the list holds W3 from the child category and W1 from 纸张 itself. W2 is hidden,
        // yet its tick still counts, while tickedRows lists only shown rows and is empty.
        QCOMPARE(listed(), (QStringList{"W3", "W1"}));
        QCOMPARE(picker->tickedCount(), 1);
        QCOMPARE(picker->tickedRows(), QList<int>{});
        // cb1 ticks every shown row: 1 + 2 = 3. A second click unticks only those two, leaving
        // W2's tick.
        picker->cb1->click();
        QCOMPARE(codes(*picker), (QStringList{"W3", "W1"}));
        QCOMPARE(picker->tickedCount(), 3);
        picker->cb1->click();
        QCOMPARE(picker->tickedCount(), 1);
        clickNode(*picker->pane(), QStringLiteral("所有"));
        // P1 shows here although open searched materials only.
        QCOMPARE(listed(), (QStringList{"W3", "W1", "W2", "P1"}));

        picker->cb1->click();
        // Z matches no code, yet the search lists W1 and W3, whose initials jbz and tbz contain z.
        // W2 (hm) and the product P1 stay out.
        picker->Edit1->setText(QStringLiteral("Z"));
        picker->BitBtn7->click();
        QVERIFY(!picker->cb1->isChecked());
        QCOMPARE(picker->tickedCount(), 0);
        QCOMPARE(listed(), (QStringList{"W1", "W3"})); // pinyin, materials only
    }

    // An empty list still ends with 6; nothing is ticked.
    void emptyList()
    {
        auto picker = open();
        picker->Edit1->setText(QStringLiteral("没有"));
        picker->BitBtn7->click();
        // Enter on the empty grid still accepts.
        QTest::keyClick(picker->dbgrid3->view(), Qt::Key_Return);
        QCOMPARE(picker->result(), 6);
        QCOMPARE(picker->tickedCount(), 0);
    }

    // "新增" from the picker: a newcomer adds a material and finds it by its pinyin initials.
    void addAndFindByPinyin()
    {
        auto picker = open();
        // The right s_spsz is granted only while rights lives; offerEditing runs after it so the
        // add button appears.
        const GrantedMenu rights({QStringLiteral("s_spsz")});
        picker->offerEditing();
        QVERIFY(picker->BitBtn4->isVisible());
        picker->BitBtn4->click();
        // With no category chosen, the add button only prompts.
        QCOMPARE(script().lastText(),
                 QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
        clickNode(*picker->pane(), QStringLiteral("铜版纸"));
        tick(*picker, QStringLiteral("W3"));
        // runModal receives the editor in place of a modal run: the lambda fills code and name,
        // picks the first ComboBox4 entry and saves.
        script().runModal = [](QDialog *d) {
            auto *editor = qobject_cast<TFormxzsp *>(d);
            editor->Edit1->setText(QStringLiteral("W9"));
            editor->Edit2->setText(QStringLiteral("双胶纸"));
            editor->ComboBox4->setCurrentIndex(0);
            editor->BitBtn1->click();
            return 0;
        };
        picker->BitBtn4->click();
        // W9 joins W3 under 铜版纸, and the tick on W3 survives the refresh.
        QCOMPARE(listed(), (QStringList{"W3", "W9"})); // the editor refreshed the picker
        QCOMPARE(codes(*picker), QStringList{"W3"});
        picker->Edit1->setText(QStringLiteral("sjz"));
        picker->BitBtn7->click();
        // Only W9 matches sjz.
        QCOMPARE(listed(), QStringList{"W9"});
    }

    // "修改" from the picker fills the whole row: its kind and category stay.
    void modifyKeepsTheRow()
    {
        auto picker = open();
        const GrantedMenu rights({QStringLiteral("s_spsz")});
        picker->offerEditing();
        // The row to modify is chosen by moving the dataset, not by a click.
        picker->dataset()->setRecNo(rowOf(*picker, QStringLiteral("W2")));
        script().runModal = [](QDialog *d) {
            auto *editor = qobject_cast<TFormxzsp *>(d);
            editor->Edit5->setText(QStringLiteral("9"));
            editor->BitBtn1->click();
            return 0;
        };
        picker->BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("修改成功！"));
        // The row must keep wlorcp 物料 and jiid 3 from its insert while xsdj changes from 3 to 9.
        QCOMPARE(m_program
                     ->serverValue(QStringLiteral("select count(*) from dd_spmcb where spbh='W2' "
                                                  "and xsdj=9 and wlorcp='物料' and jiid=3"))
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(TestDcspqmv)
#include "tst_dcspqmv.moc"
