#include "gyshkcx.h"

#include "ledgerside.h"

#include "core/dbware.h"

TFormgyshkcx *Formgyshkcx = nullptr;

TFormgyshkcx::TFormgyshkcx()
    : PaymentQueryForm(Formgyshkcx, QStringLiteral("还供应商货款查询"), LedgerSide::suppliers(),
                       dbhouse->qhgyscx)
{
    setObjectName(QStringLiteral("Formgyshkcx"));
}
