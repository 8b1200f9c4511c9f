#include "khsphz.h"

#include "core/dbware.h"

TFormkhsphz *Formkhsphz = nullptr;

TFormkhsphz::TFormkhsphz() : MdiForm(Formkhsphz, QStringLiteral("客户及商品销售汇总"))
{
    setObjectName(QStringLiteral("Formkhsphz"));
}

void TFormkhsphz::formClose()
{
    dbhouse->qtjcx->close();
}
