#include "gysgl.h"

#include "core/dbware.h"

TFormgysgl *Formgysgl = nullptr;

TFormgysgl::TFormgysgl() : MdiForm(Formgysgl, QStringLiteral("供应商管理"))
{
    setObjectName(QStringLiteral("Formgysgl"));
}

void TFormgysgl::formClose()
{
    dbhouse->qgyscx->close();
}
