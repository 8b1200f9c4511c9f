#include "ckgl.h"

#include "core/dbware.h"

TFormckgl *Formckgl = nullptr;

TFormckgl::TFormckgl() : MdiForm(Formckgl, QStringLiteral("产品销售出库单管理"))
{
    setObjectName(QStringLiteral("Formckgl"));
}

void TFormckgl::formClose()
{
    dbhouse->qckmxcx->close();
    dbhouse->qckhzcx->close();
    dbhouse->qddwjcx->close();
}
