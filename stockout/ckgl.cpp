/*
 * The stock-out list window. The base list, driven by the sales kind, gets its header columns here
 * and its line columns from the shared stock-out helper. It runs FormShow once during construction
 * and hands the base a stock-out editor. On close it also closes qddwjcx.
 */
#include "ckgl.h"

#include "columns.h"
#include "customerlookup.h"
#include "xzck.h"

#include "core/dbware.h"
#include "documents/dockind.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "stockout/stockoutkinds.h"

#include <QLineEdit>

TFormckgl *Formckgl = nullptr;

TFormckgl::TFormckgl() : DocListBase(Formckgl, SalesKind())
{
    setObjectName(QStringLiteral("Formckgl"));
    // The received-amount column takes its name from the sales kind's account, like the payment
    // column of the stock-in list.
    headerGrid()->setColumns(
        {stockOutColumn("xsdh", "出库单号", 120), stockOutColumn("khbh", "客户编号", 90),
         stockOutColumn("khmc", "客户名称", 150), stockOutColumn("khdz", "地址", 150),
         stockOutColumn("lxr", "联系人", 70), stockOutColumn("lxdh", "电话", 90),
         stockOutColumn("yqqzje", "以往欠款", 80), stockOutColumn("je", "本次销售金额", 90),
         stockOutColumn(SalesKind().account.paidHeaderColumn, "本次收款金额", 90),
         stockOutColumn("ljqkje", "累计欠款", 80), stockOutColumn("drq", "日期", 80),
         stockOutColumn("bzsm", "备注说明", 120), stockOutColumn("ywy", "业务员", 70),
         stockOutColumn("czy", "操作员", 70)});
    lineGrid()->setColumns(stockOutLineColumns("出库单号", "商品编号", "商品名称"));
    Guard::run([this] { FormShow(); });
}

void TFormckgl::BitBtn4Click()
{
    // Focus moves to Edit2 after any outcome except Declined. khmc names the customer column the
    // look-up uses for the box.
    if (LookUpCustomer(this, edit(QStringLiteral("Edit4")), QStringLiteral("khmc")) !=
        CustomerLookup::Declined)
        edit(QStringLiteral("Edit2"))->setFocus();
}

DocEditorBase *TFormckgl::createEditor()
{
    return new TFormxzck(this);
}

void TFormckgl::formClose()
{
    // The base close runs first, then qddwjcx is closed as well.
    DocListBase::formClose();
    dbhouse->qddwjcx->close();
}
