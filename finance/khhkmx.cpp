#include "khhkmx.h"

#include "core/dbware.h"

TFormkhhkmx *Formkhhkmx = nullptr;

TFormkhhkmx::TFormkhhkmx() : MdiForm(Formkhhkmx, QStringLiteral("客户收款明细查询"))
{
    setObjectName(QStringLiteral("Formkhhkmx"));
}

void TFormkhhkmx::formClose()
{
    dbhouse->qhkmx->close();
}
