/*
 * The stock-in list window. The base list, driven by the stock-in kind, gets its header and line
 * grid columns here and runs FormShow once during construction. The window hands the base a
 * stock-in editor when asked. Its supplier button fills the supplier filter box by look-up.
 */
#include "rkgl.h"

#include "supplierlookup.h"
#include "xzrk.h"

#include "documents/dockind.h"
#include "stockin/stockinkind.h"

#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"

#include <QLineEdit>

TFormrkgl *Formrkgl = nullptr;

TFormrkgl::TFormrkgl() : DocListBase(Formrkgl, StockInKind())
{
    setObjectName(QStringLiteral("Formrkgl"));
    // Builds a grid column. The field is a QString because one column name comes from the kind's
    // account rather than from a literal.
    const auto column = [](const QString &field, const char *title, int width,
                           const char *format = "") {
        return GridColumn{.fieldName = field,
                          .title = QString::fromUtf8(title),
                          .width = width,
                          .displayFormat = QLatin1String(format)};
    };
    // The payment column takes its name from the supplier account's paidHeaderColumn, so it always
    // matches the header table's column.
    headerGrid()->setColumns({column("ddbh", "入库单号", 120), column("khbh", "供货商编号", 90),
                              column("khmc", "供货商名称", 150), column("khdz", "地址", 150),
                              column("lxr", "联系人", 70), column("lxdh", "电话", 90),
                              column("yqqzje", "以往欠款", 80), column("je", "本次入库金额", 90),
                              column(StockInKind().account.paidHeaderColumn, "本次付款", 80),
                              column("ljqkje", "累计欠款", 80), column("drq", "日期", 80),
                              column("bzsm", "备注说明", 120), column("ywy", "业务员", 70),
                              column("czy", "操作员", 70)});
    lineGrid()->setColumns({column("ddbh", "入库单号", 120), column("spbh", "物料编号", 90),
                            column("spmc", "名称", 150), column("xhgg", "型号规格", 90),
                            column("dw", "单位", 50), column("sl", "数量", 70),
                            column("dj", "单价", 70), column("je", "金额", 80),
                            column("bzsm", "备注", 120), column("czy", "操作员", 70)});
    // FormShow runs only after both grids have their columns.
    Guard::run([this] { FormShow(); });
}

void TFormrkgl::BitBtn4Click()
{
    // Focus moves to Edit2 whether or not a supplier name was taken.
    LookUpSupplierName(this, edit(QStringLiteral("Edit4")));
    edit(QStringLiteral("Edit2"))->setFocus();
}

DocEditorBase *TFormrkgl::createEditor()
{
    return new TFormxzrk(this);
}
