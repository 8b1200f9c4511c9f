#include "gyshkcx.h"

#include "core/dbware.h"

TFormgyshkcx *Formgyshkcx = nullptr;

TFormgyshkcx::TFormgyshkcx() : MdiForm(Formgyshkcx, QStringLiteral("还供应商货款查询"))
{
    setObjectName(QStringLiteral("Formgyshkcx"));
}

void TFormgyshkcx::formClose()
{
    dbhouse->qhgyscx->close();
}
