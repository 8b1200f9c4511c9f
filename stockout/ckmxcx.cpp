#include "ckmxcx.h"

#include "core/dbware.h"

TFormckmxcx *Formckmxcx = nullptr;

TFormckmxcx::TFormckmxcx() : MdiForm(Formckmxcx, QStringLiteral("出库明细查询"))
{
    setObjectName(QStringLiteral("Formckmxcx"));
}

void TFormckmxcx::formClose()
{
    dbhouse->qckmxcx->close();
}
