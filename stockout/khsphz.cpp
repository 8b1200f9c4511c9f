/*
 * Sets up SalesSummaryBase with byCustomer true, which adds the customer filter and customer
 * columns.
 */
#include "khsphz.h"

TFormkhsphz *Formkhsphz = nullptr;

TFormkhsphz::TFormkhsphz()
    : SalesSummaryBase(Formkhsphz, QStringLiteral("客户及商品销售汇总"), true)
{
    setObjectName(QStringLiteral("Formkhsphz"));
}
