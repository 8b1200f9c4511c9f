/*
 * An MDI window that lists stock rows from dbhouse->qkcr a page at a time and puts the sums of
 * quantity and value into the status panels. The sums come from a separate statement on
 * dbhouse->qsum. setSearch adds the same search condition to both statements, and m_search keeps
 * the last search so that later recounts follow the list. The buttons open the goods look-up, the
 * export, the limits dialog and the two opening-stock dialogs. After the limits and opening-entry
 * dialogs the list is queried again, and after a delete it is reopened and recounted.
 */
#include "kccxr.h"

#include "kjxx.h"
#include "qckcgl.h"
#include "srqcsj.h"
#include "stocksql.h"
#include "stockview.h"

#include "core/dbware.h"
#include "core/listdelete.h"
#include "core/listexport.h"
#include "masterdata/dcspqmv.h"
#include "platform/db/shownrow.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormkccxr *Formkccxr = nullptr;

namespace {

// iid is selected besides the shown columns so that a delete can name the exact stock row.
const QString StockListSql = QStringLiteral("select dd_kcb.iid,") + StockRowColumns;
// The statement sums the quantity as expr1001 and quantity times purchase price as expr1002. Its
// where clause joins on spbh, so SearchSql's " and" can follow it directly.
const QString TotalsSql = QStringLiteral(
    "select sumdecimal(dd_kcb.kcsl) as expr1001,sumdecimal(dd_kcb.kcsl*dd_spmcb.jhdj) as expr1002 "
    "from dd_spmcb, dd_kcb where  dd_spmcb.spbh=dd_kcb.spbh  ");
// Unlike the picker, all four fields are matched by prefix here; setSearch fills the parameters.
const QString SearchSql =
    QStringLiteral(" and (dd_spmcb.spbh like :spbh or dd_spmcb.spmc like :spmc or dd_spmcb.xhgg "
                   "like :xhgg or dd_kcb.ph like :ph ) ");

} // namespace

TFormkccxr::TFormkccxr() : MdiForm(Formkccxr, QStringLiteral("物料库存管理"))
{
    setObjectName(QStringLiteral("Formkccxr"));
    buildControls();
    // The first query runs at construction, through Guard::run like the button handlers.
    Guard::run([this] { FormShow(); });
}

void TFormkccxr::buildControls()
{
    Edit41 = new QLineEdit(this);
    Edit41->setObjectName(QStringLiteral("Edit41"));
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral(">>>"), this);
    PickerButton::attach(Edit41, BitBtn1);
    BitBtn38 = namedButton(QStringLiteral("BitBtn38"), QStringLiteral("查询"), this);
    BitBtn39 = namedButton(QStringLiteral("BitBtn39"), QStringLiteral("导出到Excel"), this);
    BitBtn73 = namedButton(QStringLiteral("BitBtn73"), QStringLiteral("库存上限下限设置"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("期初数据录入"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("修改期初库存"), this);

    dbgrid1 = new ListGrid(this);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    QList<GridColumn> columns = stockGoodsColumns(QStringLiteral("0.00"));
    // This column reads expr1001 from the list's statement. The totals statement uses the same
    // name for a different sum on a different dataset.
    columns.append({.fieldName = QStringLiteral("expr1001"),
                    .title = QStringLiteral("库存金额"),
                    .width = 100,
                    .displayFormat = QStringLiteral("0.00")});
    columns.append({.fieldName = QStringLiteral("kczt2"),
                    .title = QStringLiteral("库存状态"),
                    .width = 80,
                    .sortable = false});
    dbgrid1->setColumns(columns);
    dbgrid1->setSumListActive(false);
    GridModel *model = dbgrid1->model();
    // The status column is looked up once; the lambda then colours each row from its kczt2 text.
    const int status = model->columnOf(QStringLiteral("kczt2"));
    model->setRowColor(
        [model, status](int row) { return stockStatusColor(model->text(row, status)); });
    dbgrid1->setDataset(dbhouse->qkcr);

    // Four panels: panels 0 and 2 hold the labels, and showTotals writes the numbers into 1 and 3.
    sb1 = new StatusPanels(4, 130, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanelText(0, QStringLiteral("总数量"));
    sb1->setPanelText(2, QStringLiteral("总金额"));
    sb1->setPanelAlignment(0, Qt::AlignCenter);
    sb1->setPanelAlignment(2, Qt::AlignCenter);

    N1 = new QAction(QStringLiteral("删除一条记录"), dbgrid1);
    N1->setObjectName(QStringLiteral("N1"));
    dbgrid1->addAction(N1);
    // The delete action is reached through the grid's right-click menu.
    dbgrid1->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *group = new QGroupBox(QStringLiteral("查询条件(不输入条件则查询所有数据)"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("物料编号或名称或规格或批号"), group));
    row->addWidget(Edit41);
    row->addWidget(BitBtn1);
    for (QPushButton *b : {BitBtn38, BitBtn39, BitBtn73, BitBtn3, BitBtn2})
        row->addWidget(b);
    row->addStretch();
    auto *layout = new QVBoxLayout(page());
    layout->addWidget(group);
    layout->addWidget(dbgrid1, 1);
    layout->addWidget(sb1);

    Guard::onClicked(BitBtn38, this, &TFormkccxr::BitBtn38Click);
    Guard::onClicked(BitBtn1, this, &TFormkccxr::BitBtn1Click);
    Guard::onClicked(BitBtn39, this, &TFormkccxr::BitBtn39Click);
    Guard::onClicked(BitBtn73, this, &TFormkccxr::BitBtn73Click);
    Guard::onClicked(BitBtn2, this, &TFormkccxr::BitBtn2Click);
    Guard::onClicked(BitBtn3, this, &TFormkccxr::BitBtn3Click);
    connect(N1, &QAction::triggered, this, Guard::guarded([this] { N1Click(); }));
    connect(dbgrid1, &ListGrid::cellClicked, this, Guard::guarded([this] { dbgrid1CellClick(); }));
}

void TFormkccxr::FormShow()
{
    // The connection is made before the first query if it is not already open.
    if (!dbhouse->adoconn->isConnected())
        dbhouse->EnsureConnected();
    BitBtn38Click();
}

void TFormkccxr::setSearch(Dataset *query, const QString &search)
{
    // An empty search adds neither condition nor parameters, so every row is listed, as the group
    // box title says.
    if (search.isEmpty())
        return;
    query->addSql(SearchSql);
    // For "A1" every field gets "A1%", which matches A100 but not XA1.
    const QString prefix = search + QLatin1Char('%');
    for (const char *name : {"spbh", "spmc", "xhgg", "ph"})
        query->setParameter(QString::fromLatin1(name), prefix);
}

void TFormkccxr::BitBtn38Click()
{
    // The search is stored so that later recounts, such as after a delete, use this query's
    // condition even if the box has been edited since.
    m_search = Edit41->text();
    Dataset *q = dbhouse->qkcr;
    q->close();
    q->clearSql();
    q->clearParameters();
    q->addSql(StockListSql);
    setSearch(q, m_search);
    q->addSql(QStringLiteral(" order by dd_spmcb.spbh,dd_spmcb.spmc  "));
    // A page at a time; the totals come from their own statement. The goods code is unique, so
    // it alone keeps the list's order, and each page starts right at its place in the index.
    q->setPaging(QString(), QStringLiteral("spbh"));
    q->open();
    // The totals are counted after the list, with the same search.
    showTotals();
}

// Also after a delete, so the totals never disagree with the list.
void TFormkccxr::showTotals()
{
    Dataset *q = dbhouse->qsum;
    q->close();
    q->clearSql();
    q->clearParameters();
    q->addSql(TotalsSql);
    setSearch(q, m_search);
    q->open();
    sb1->setPanelText(1, ValueText::number(q->field(QStringLiteral("expr1001")).asFloat()));
    sb1->setPanelText(3, ValueText::number(q->field(QStringLiteral("expr1002")).asFloat()));
    // qsum is closed once its two values are read.
    q->close();
}

void TFormkccxr::BitBtn1Click()
{
    // The picker's category clicks filter on the kind: this list holds materials.
    GoodsKind = QStringLiteral("物料");
    Dataset *q = dbhouse->qspcx;
    q->close();
    q->clearSql();
    q->clearParameters();
    q->addSql(QStringLiteral("select * from dd_spmcb where spbh like :spbh or spmc like :spmc or "
                             "pyzjh like :pyzjh or xhgg like :xhgg order by spmc "));
    // The look-up matches goods by prefix on code, name, pinyin code and model; batch is not among
    // them.
    const QString prefix = Edit41->text() + QLatin1Char('%');
    for (const char *name : {"spbh", "spmc", "pyzjh", "xhgg"})
        q->setParameter(QString::fromLatin1(name), prefix);
    q->open();
    // When no goods match, the box is left as typed.
    if (q->isEmpty()) {
        q->close();
        return;
    }
    if (q->recordCount() == 1)
        Edit41->setText(q->field(QStringLiteral("spbh")).asString());
    // When the picker confirms, the code of qspcx's current row replaces the box's text.
    if (PickOneGoods(this))
        Edit41->setText(q->field(QStringLiteral("spbh")).asString());
    q->close();
    BitBtn1->hide();
}

void TFormkccxr::dbgrid1CellClick()
{
    Dataset *q = dbhouse->qkcr;
    if (!q->isActive() || q->isEmpty())
        return;
    // The code of the last clicked row, which BitBtn2Click uses to find the row again after its
    // dialog.
    SelectedKey = q->field(QStringLiteral("spbh")).asString();
}

void TFormkccxr::N1Click()
{
    Dataset *q = dbhouse->qkcr;
    if (!q->isActive() || q->isEmpty())
        return;
    if (Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗？")) != Prompt::Yes)
        return;
    // The list joins the goods row: only the stock row's own columns tell its version.
    DeleteListedRow(
        ShownRow::current(*q, QStringLiteral("dd_kcb"), {QStringLiteral("iid")},
                          {QStringLiteral("ckmc"), QStringLiteral("kcsl"), QStringLiteral("kczt"),
                           QStringLiteral("sx"), QStringLiteral("xx"), QStringLiteral("scrq"),
                           QStringLiteral("yxrq"), QStringLiteral("ph")}));
    // reopen keeps the statement and parameters, so the list keeps its search; the totals are then
    // counted again.
    q->reopen();
    showTotals();
}

void TFormkccxr::BitBtn39Click()
{
    ExportGridEhToXls(dbhouse->qkcr, dbgrid1);
}

void TFormkccxr::BitBtn73Click()
{
    {
        // The block destroys the dialog before the requery; its done closes dbhouse->qbj.
        TFormkjxx dialog(this);
        Prompt::execModal(&dialog);
    }
    BitBtn38Click();
}

void TFormkccxr::BitBtn2Click()
{
    Dataset *q = dbhouse->qkcr;
    if (!q->isActive() || q->isEmpty())
        return;
    TFormqckcgl dialog(this);
    dialog.iniClick();
    dialog.Edit1->setText(q->field(QStringLiteral("spbh")).asString());
    dialog.Edit2->setText(q->field(QStringLiteral("spmc")).asString());
    dialog.Edit3->setText(q->field(QStringLiteral("xhgg")).asString());
    dialog.Edit4->setText(q->field(QStringLiteral("dw")).asString());
    // The current quantity goes into the dialog's quantity box as number text.
    dialog.Edit9->setText(ValueText::number(q->field(QStringLiteral("kcsl")).asFloat()));
    Prompt::execModal(&dialog);
    // The list may have been closed while the dialog was open, so the row is looked for only when
    // it is active.
    if (q->isActive())
        q->locate(QStringLiteral("spbh"), SelectedKey, true, true);
}

void TFormkccxr::BitBtn3Click()
{
    {
        // Scoped like the limits dialog, so it is gone before the list is queried again.
        TFormsrqcsj dialog(this);
        dialog.iniClick();
        Prompt::execModal(&dialog);
    }
    BitBtn38Click();
}

void TFormkccxr::formClose()
{
    // Closing the window closes the shared list dataset.
    dbhouse->qkcr->close();
}
