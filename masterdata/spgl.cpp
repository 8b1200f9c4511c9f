/*
 * Sets up the goods list window over the shared dataset qspcx, keyed by spbh, beside the goods
 * category tree, with nine grid columns and four commands: add, modify, delete all listed, and
 * search. Each command hands its work to Goods; this window only checks what must hold first (a
 * chosen category, listed rows, a confirmation, the prompt's result) and then reopens or relocates
 * the grid.
 */
#include "spgl.h"

#include "categorypane.h"
#include "goods.h"
#include "spcxts.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "core/treefill.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormspgl *Formspgl = nullptr;

namespace {

QList<GridColumn> goodsColumns()
{
    const auto column = [](const char *field, const char *title, int width) {
        return GridColumn{.fieldName = QString::fromLatin1(field),
                          .title = QString::fromUtf8(title),
                          .width = width};
    };
    return {column("spbh", "编号", 90),           column("spmc", "名称", 160),
            column("xhgg", "型号规格 ", 120),     column("dw", "单位", 50),
            column("jhdj", "进货价", 80),         column("xsdj", "销售价", 80),
            column("wlorcp", "物料还是产品", 90), column("bzsm", "备注说明", 160),
            column("pyzjh", "拼音助记符", 90)};
}

} // namespace

TFormspgl::TFormspgl()
    : CategoryListForm(Formspgl, QStringLiteral("物料/商品管理"),
                       {.treeTable = CategoryTable::Goods,
                        .masterTable = QStringLiteral("dd_spmcb"),
                        .dataset = DataHub::shared(QStringLiteral("qspcx")),
                        .keyField = QStringLiteral("spbh"),
                        .columns = goodsColumns()})
{
    setObjectName(QStringLiteral("Formspgl"));
    dbgrid3->setEnterMovesToNextColumn(true);
    BitBtn9 = commandButton("BitBtn9", QStringLiteral("新增"), [this] { BitBtn9Click(); });
    BitBtn1 = commandButton("BitBtn1", QStringLiteral("修改"), [this] { BitBtn1Click(); });
    BitBtn6 = commandButton("BitBtn6", QStringLiteral("全部删除"), [this] { BitBtn6Click(); });
    BitBtn8 = commandButton("BitBtn8", QStringLiteral("查询"), [this] { BitBtn8Click(); });
    // BitBtn3, BitBtn10, BitBtn11 and BitBtn4 are inherited from CategoryListForm and are arranged
    // together with the four buttons made here.
    arrangeCommands({BitBtn9, BitBtn1, BitBtn6, BitBtn3, BitBtn8, BitBtn10, BitBtn11, BitBtn4});
    addHint(QStringLiteral("提示：添加物料/商品记录，请点击“新增”按钮！"));
    showWindow();
}

void TFormspgl::BitBtn9Click()
{
    // An empty node caption in the pane means no category is chosen, the same test
    // CategoryChoice::isChosen makes.
    if (pane()->lblNodeCaption->text().isEmpty()) {
        Prompt::message(QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
        return;
    }
    Goods::openNew(this, *pane());
}

void TFormspgl::BitBtn1Click()
{
    // An empty list does nothing for modify, just as for delete-all below.
    if (!hasRows())
        return;
    Goods::openModify(this, *dataset());
    // locateKey runs after the editor closes, whether or not anything was saved.
    locateKey();
}

void TFormspgl::BitBtn6Click()
{
    if (!hasRows())
        return;
    if (Prompt::riskyQuestion(QStringLiteral("您确定要删除全部商品记录吗？")) != Prompt::Yes)
        return;
    // When deleteListed reports false, ShownRow's stale-row message is shown; the dataset is
    // reopened in both cases, so the grid shows what the table now holds.
    if (!Goods::deleteListed(*dataset()))
        Prompt::message(ShownRow::staleMessage());
    dataset()->reopen();
}

void TFormspgl::BitBtn8Click()
{
    TFormspcxts prompt(this);
    prompt.Label1->setText(QStringLiteral("输入商品编号或名称或规格或助记符"));
    // Only 查询 (result 6) searches; 取消 or closing the prompt leaves the rows unchanged.
    if (Prompt::execModal(&prompt) != 6)
        return;
    Goods::search(*dataset(), prompt.Edit1->text());
}
