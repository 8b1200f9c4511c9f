/*
 * Builds the requisition list window over RequisitionKind. Its header grid shows each requisition
 * and its line grid shows the lines of the current one, both using the stock-out column helpers.
 * Its editor is a TFormxzckll, and closing the window also closes the qddwjcx dataset.
 */
#include "ckglll.h"

#include "columns.h"
#include "xzckll.h"

#include "core/dbware.h"
#include "documents/dockind.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "stockout/stockoutkinds.h"

TFormckglll *Formckglll = nullptr;

TFormckglll::TFormckglll() : DocListBase(Formckglll, RequisitionKind())
{
    setObjectName(QStringLiteral("Formckglll"));
    headerGrid()->setColumns(
        {stockOutColumn("xsdh", "领料单号", 120), stockOutColumn("khbh", "领料人编号", 90),
         stockOutColumn("khmc", "领料人名称", 120), stockOutColumn("sl", "数量", 70),
         stockOutColumn("je", "金额", 80), stockOutColumn("drq", "日期", 80),
         stockOutColumn("bzsm", "备注说明", 150), stockOutColumn("czy", "操作员", 70)});
    lineGrid()->setColumns(stockOutLineColumns("领料单号", "物料编号", "物料名称"));
    // FormShow runs only after both grids have their columns, inside Guard::run.
    Guard::run([this] { FormShow(); });
}

DocEditorBase *TFormckglll::createEditor()
{
    // Each call builds a new requisition editor with this list as its owner.
    return new TFormxzckll(this);
}

void TFormckglll::formClose()
{
    DocListBase::formClose();
    dbhouse->qddwjcx->close();
}
