#include "cwskgl.h"

#include "core/dbware.h"

TFormcwskgl *Formcwskgl = nullptr;

TFormcwskgl::TFormcwskgl() : MdiForm(Formcwskgl, QStringLiteral("财务应收账期对账管理"))
{
    setObjectName(QStringLiteral("Formcwskgl"));
}

void TFormcwskgl::formClose()
{
    dbhouse->qcwhzbd->close();
    dbhouse->qckhzcx->close();
    dbhouse->qckmxcx->close();
}
