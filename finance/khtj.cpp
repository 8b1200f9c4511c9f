#include "khtj.h"

#include "core/dbware.h"

TFormkhtj *Formkhtj = nullptr;

TFormkhtj::TFormkhtj() : MdiForm(Formkhtj, QStringLiteral("客户应收款统计"))
{
    setObjectName(QStringLiteral("Formkhtj"));
}

void TFormkhtj::formClose()
{
    dbhouse->qkhcx->close();
}
