#include "kccxr.h"

#include "core/dbware.h"

TFormkccxr *Formkccxr = nullptr;

TFormkccxr::TFormkccxr() : MdiForm(Formkccxr, QStringLiteral("物料库存管理"))
{
    setObjectName(QStringLiteral("Formkccxr"));
}

void TFormkccxr::formClose()
{
    dbhouse->qkcr->close();
}
