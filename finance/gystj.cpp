#include "gystj.h"

#include "core/dbware.h"

TFormgystj *Formgystj = nullptr;

TFormgystj::TFormgystj() : MdiForm(Formgystj, QStringLiteral("供应商应付款统计"))
{
    setObjectName(QStringLiteral("Formgystj"));
}

void TFormgystj::formClose()
{
    dbhouse->qgyscx->close();
}
