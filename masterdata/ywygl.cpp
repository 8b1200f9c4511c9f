#include "ywygl.h"

#include "core/dbware.h"

TFormywygl *Formywygl = nullptr;

TFormywygl::TFormywygl() : MdiForm(Formywygl, QStringLiteral("员工管理"))
{
    setObjectName(QStringLiteral("Formywygl"));
}

void TFormywygl::formClose()
{
    dbhouse->qywycx->close();
}
