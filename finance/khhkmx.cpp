/*
 * Customer-side payment query window: PaymentQueryForm given the customer side and dbhouse->qhkmx
 * dataset.
 */
#include "khhkmx.h"

#include "statementside.h"

#include "core/dbware.h"

TFormkhhkmx *Formkhhkmx = nullptr;

TFormkhhkmx::TFormkhhkmx()
    : PaymentQueryForm(Formkhhkmx, QStringLiteral("客户收款明细查询"),
                       StatementSide::of(Side::Customer), dbhouse->qhkmx)
{
    setObjectName(QStringLiteral("Formkhhkmx"));
}
