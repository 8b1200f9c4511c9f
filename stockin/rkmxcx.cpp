#include "rkmxcx.h"

#include "core/dbware.h"

TFormrkmxcx *Formrkmxcx = nullptr;

TFormrkmxcx::TFormrkmxcx() : MdiForm(Formrkmxcx, QStringLiteral("入库明细查询"))
{
    setObjectName(QStringLiteral("Formrkmxcx"));
}

void TFormrkmxcx::formClose()
{
    dbhouse->qrkmxcx->close();
}
