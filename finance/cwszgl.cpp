#include "cwszgl.h"

TFormcwszgl *Formcwszgl = nullptr;

TFormcwszgl::TFormcwszgl() : MdiForm(Formcwszgl, QStringLiteral("财务收支管理"))
{
    setObjectName(QStringLiteral("Formcwszgl"));
}
