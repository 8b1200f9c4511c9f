#include "cwskgl_fk.h"

#include "core/dbware.h"

TFormcwskgl_fk *Formcwskgl_fk = nullptr;

TFormcwskgl_fk::TFormcwskgl_fk() : MdiForm(Formcwskgl_fk, QStringLiteral("财务应付款账期对账管理(和供应商对账)"))
{
    setObjectName(QStringLiteral("Formcwskgl_fk"));
}

void TFormcwskgl_fk::formClose()
{
    dbhouse->qcwhzbd->close();
    dbhouse->qckhzcx->close();
    dbhouse->qckmxcx->close();
}
