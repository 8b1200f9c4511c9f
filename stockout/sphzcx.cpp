#include "sphzcx.h"

TFormsphzcx *Formsphzcx = nullptr;

TFormsphzcx::TFormsphzcx() : SalesSummaryBase(Formsphzcx, QStringLiteral("商品出库汇总查询"), false)
{
    setObjectName(QStringLiteral("Formsphzcx"));
}
