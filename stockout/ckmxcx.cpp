/*
 * Builds the stock-out line query window over SalesKind: one grid of stored sales lines with
 * document, customer, goods, warehouse, amount, date, operator and remark columns. The customer
 * ">>>" fills the customer name box through the shared customer look-up.
 */
#include "ckmxcx.h"

#include "columns.h"
#include "customerlookup.h"

#include "documents/dockind.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "stockout/stockoutkinds.h"

#include <QLineEdit>

TFormckmxcx *Formckmxcx = nullptr;

TFormckmxcx::TFormckmxcx() : LineQueryBase(Formckmxcx, SalesKind())
{
    setObjectName(QStringLiteral("Formckmxcx"));
    grid()->setColumns(
        {stockOutColumn("xsdh", "出库单号", 125), stockOutColumn("khbh", "客户编号", 119),
         stockOutColumn("khmc", "客户名称", 161), stockOutColumn("spbh", "商品编号", 119),
         stockOutColumn("spmc", "商品名称", 110), stockOutColumn("xhgg", "型号规格", 103),
         stockOutColumn("dw", "单位", 42), stockOutColumn("ckmc", "仓库名称", 99),
         stockOutColumn("sl", "数量", 90), stockOutColumn("dj", "单价", 80),
         stockOutColumn("je", "金额", 60), stockOutColumn("drq", "日期", 90),
         stockOutColumn("czy", "操作员", 67), stockOutColumn("bzsm", "备注", 110)});
    Guard::run([this] { FormShow(); });
}

void TFormckmxcx::BitBtn4Click()
{
    // Edit4 receives the customer name ("khmc"). Focus moves on to Edit2 when a customer is taken
    // or none matches, and stays put when the operator declines the picker.
    if (LookUpCustomer(this, edit(QStringLiteral("Edit4")), QStringLiteral("khmc")) !=
        CustomerLookup::Declined)
        edit(QStringLiteral("Edit2"))->setFocus();
}
