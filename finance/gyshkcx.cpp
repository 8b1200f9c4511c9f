/*
 * Supplier-side payment query window: PaymentQueryForm given the supplier side and
 * dbhouse->qhgyscx dataset.
 */
#include "gyshkcx.h"

#include "statementside.h"

#include "core/dbware.h"

TFormgyshkcx *Formgyshkcx = nullptr;

TFormgyshkcx::TFormgyshkcx()
    : PaymentQueryForm(Formgyshkcx, QStringLiteral("还供应商货款查询"),
                       StatementSide::of(Side::Supplier), dbhouse->qhgyscx)
{
    setObjectName(QStringLiteral("Formgyshkcx"));
}
