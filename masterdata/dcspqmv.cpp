/*
 * The goods picker on top of CategoryPicker: a fixed column list with a tick column, the goods
 * tree over dd_spmcb, the shared dataset "qspcx" and the right "s_spsz". It adds "全选" and a
 * read-only stock box to the search row and limits the category tree to the current GoodsKind. It
 * implements search, add, modify and Enter handling, and ticks live in the grid model. The global
 * Formdcspqmv points to the live picker, and PickOneGoods runs one modally for a single choice.
 */
#include "dcspqmv.h"

#include "categorypane.h"
#include "goods.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "core/treefill.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormdcspqmv *Formdcspqmv = nullptr;

namespace {

// Positions matter: tick 0, the hidden "整箱" 1, spbh 2, spmc 3, xhgg 4, dw 5, jhdj 6, xsdj 7. These
// are the indexes PurchasePriceColumn and SalesPriceColumn name.
QList<GridColumn> pickerColumns()
{
    const auto column = [](const char *field, const char *title, int width) {
        return GridColumn{.fieldName = QString::fromLatin1(field),
                          .title = QString::fromUtf8(title),
                          .width = width};
    };
    GridColumn tick = column("sfxz", "选择 ", 40);
    tick.tickKey = QStringLiteral("spbh");
    tick.sortable = false;
    // It is hidden but kept in the list, so the columns after it keep their indexes.
    GridColumn box = column("sfzx", "整箱", 40);
    box.visible = false;
    return {tick,
            box,
            column("spbh", "编号", 90),
            column("spmc", "名称", 160),
            column("xhgg", "型号规格 ", 120),
            column("dw", "单位", 50),
            column("jhdj", "单个进货价", 80),
            column("xsdj", "单个销售价", 80),
            column("bzsm", "备注说明", 160)};
}

} // namespace

TFormdcspqmv::TFormdcspqmv(QWidget *owner)
    : CategoryPicker(owner, {.caption = QStringLiteral("物料/商品资料查询"),
                             .treeTable = CategoryTable::Goods,
                             .masterTable = QStringLiteral("dd_spmcb"),
                             .dataset = DataHub::shared(QStringLiteral("qspcx")),
                             .columns = pickerColumns(),
                             .searchLabel = QStringLiteral("输入编号名称或助记符"),
                             .buttons = {.search = QStringLiteral("BitBtn7"),
                                         .choose = QStringLiteral("BitBtn5"),
                                         .cancel = QStringLiteral("BitBtn6"),
                                         .add = QStringLiteral("BitBtn4"),
                                         .modify = QStringLiteral("BitBtn1"),
                                         .expand = QStringLiteral("BitBtn8"),
                                         .collapse = QStringLiteral("BitBtn3")},
                             .editRight = QStringLiteral("s_spsz")}),
      BitBtn7(searchButton()), BitBtn5(chooseButton()), BitBtn6(cancelButton()),
      BitBtn4(addButton()), BitBtn1(modifyButton()), BitBtn8(expandButton()),
      BitBtn3(collapseButton()), cb1(new QCheckBox(QStringLiteral("全选"), this)),
      Label6(new QLabel(QStringLiteral("  仓库存数量"), this)), Edit2(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Formdcspqmv"));
    // The destructor clears the global only while it still points here, so destroying an older
    // picker leaves a newer one's pointer alone.
    Formdcspqmv = this;
    cb1->setObjectName(QStringLiteral("cb1"));
    Label6->setObjectName(QStringLiteral("Label6"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    addToSearchRow(cb1);
    addToSearchRow(Label6);
    addToSearchRow(Edit2);
    // The stock label and box appear only when PickerCallerKind equals "申请单". Otherwise they stay
    // in the row but hidden.
    const bool stock = PickerCallerKind == QLatin1String("申请单");
    Label6->setVisible(stock);
    Edit2->setVisible(stock);
    // The lambda captures nothing and reads GoodsKind each time the pane asks, so a kind set after
    // construction still applies.
    pane()->subtreeCondition = [] {
        return CategoryCondition{QStringLiteral(" and wlorcp= :t1 "),
                                 {{QStringLiteral("t1"), GoodsKind}}};
    };
    connect(cb1, &QCheckBox::toggled, this, Guard::guarded([this] { cb1Click(); }));
}

TFormdcspqmv::~TFormdcspqmv()
{
    if (Formdcspqmv == this)
        Formdcspqmv = nullptr;
}

QList<int> TFormdcspqmv::tickedRows()
{
    return dbgrid3->model()->tickedRows();
}

int TFormdcspqmv::tickedCount() const
{
    return dbgrid3->model()->tickCount();
}

void TFormdcspqmv::cb1Click()
{
    // With no rows, toggling "全选" changes no ticks.
    if (!hasRows())
        return;
    dbgrid3->model()->setAllTicked(cb1->isChecked());
    dataset()->first();
}

void TFormdcspqmv::search()
{
    // Unchecking emits toggled only when the box was checked, and cb1Click skips an empty list, so
    // the ticks are also cleared explicitly before the rows are replaced.
    cb1->setChecked(false);
    dbgrid3->model()->clearTicks();
    Goods::searchKind(*dataset(), Edit1->text(), GoodsKind);
}

void TFormdcspqmv::addClicked()
{
    // An empty node caption means no category is selected in the tree. A new goods takes its
    // category from the pane's labels.
    if (pane()->lblNodeCaption->text().isEmpty()) {
        Prompt::message(QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
        return;
    }
    Goods::openNew(this, *pane());
}

void TFormdcspqmv::modifyClicked()
{
    // The editor works on the dataset's current row, so nothing opens without one.
    if (hasRows())
        Goods::openModify(this, *dataset());
}

void TFormdcspqmv::gridEnter()
{
    const int row = dataset()->recNo();
    // A negative recNo means no current row. Otherwise Enter ticks the current row if it is
    // unticked, so choosing with Enter returns at least that row. "选择" is clicked either way.
    if (hasRows() && row >= 0 && !dbgrid3->model()->isTicked(row))
        dbgrid3->model()->setTicked(row, true);
    BitBtn5->click();
}

bool PickOneGoods(QWidget *owner)
{
    TFormdcspqmv picker(owner);
    // The result is true only when the operator chose and "qspcx" is still open with rows, so its
    // current row can be read.
    const bool chosen = Prompt::execModal(&picker) == Prompt::Yes;
    return chosen && picker.dataset()->isActive() && !picker.dataset()->isEmpty();
}
