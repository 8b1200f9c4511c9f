#include "sphzcx.h"

#include "core/dbware.h"

TFormsphzcx *Formsphzcx = nullptr;

TFormsphzcx::TFormsphzcx() : MdiForm(Formsphzcx, QStringLiteral("商品出库汇总查询"))
{
    setObjectName(QStringLiteral("Formsphzcx"));
}

void TFormsphzcx::formClose()
{
    dbhouse->qtjcx->close();
}
