#include "khhkmx.h"

#include "ledgerside.h"

#include "core/dbware.h"

TFormkhhkmx *Formkhhkmx = nullptr;

TFormkhhkmx::TFormkhhkmx()
    : PaymentQueryForm(Formkhhkmx, QStringLiteral("客户收款明细查询"), LedgerSide::customers(),
                       dbhouse->qhkmx)
{
    setObjectName(QStringLiteral("Formkhhkmx"));
}
