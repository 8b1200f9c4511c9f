#include "khgl.h"

#include "core/dbware.h"

TFormkhgl *Formkhgl = nullptr;

TFormkhgl::TFormkhgl() : MdiForm(Formkhgl, QStringLiteral("客户管理"))
{
    setObjectName(QStringLiteral("Formkhgl"));
}

void TFormkhgl::formClose()
{
    dbhouse->qkhcx->close();
}
