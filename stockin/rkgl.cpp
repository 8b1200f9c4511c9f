#include "rkgl.h"

TFormrkgl *Formrkgl = nullptr;

TFormrkgl::TFormrkgl() : MdiForm(Formrkgl, QStringLiteral("物料入库管理"))
{
    setObjectName(QStringLiteral("Formrkgl"));
}
