/*
 * The stock-in line query window. The base query, driven by the stock-in kind, gets its thirteen
 * grid columns here and runs FormShow once during construction. Its supplier button fills the
 * supplier filter box by look-up.
 */
#include "rkmxcx.h"

#include "supplierlookup.h"

#include "documents/dockind.h"
#include "stockin/stockinkind.h"

#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"

#include <QLineEdit>

TFormrkmxcx *Formrkmxcx = nullptr;

TFormrkmxcx::TFormrkmxcx() : LineQueryBase(Formrkmxcx, StockInKind())
{
    setObjectName(QStringLiteral("Formrkmxcx"));
    const auto column = [](const char *field, const char *title, int width) {
        return GridColumn{
            .fieldName = QLatin1String(field), .title = QString::fromUtf8(title), .width = width};
    };
    grid()->setColumns(
        {column("ddbh", "入库单号", 131), column("khbh", "供货商编号", 111),
         column("khmc", "供货商名称", 203), column("spbh", "物料编号", 77),
         column("spmc", "物料名称", 90), column("xhgg", "型号规格", 90), column("dw", "单位", 42),
         column("sl", "数量", 90), column("dj", "单价", 80), column("je", "金额", 60),
         column("drq", "日期", 90), column("bzsm", "备注", 142), column("czy", "操作员", 61)});
    Guard::run([this] { FormShow(); });
}

void TFormrkmxcx::BitBtn4Click()
{
    // Unlike the stock-in list, focus moves on to Edit2 only when a supplier name was put into the
    // box.
    if (LookUpSupplierName(this, edit(QStringLiteral("Edit4"))))
        edit(QStringLiteral("Edit2"))->setFocus();
}
