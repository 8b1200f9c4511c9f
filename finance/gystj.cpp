/*
 * Supplier statistics window: a PartnerStatsForm set to the supplier side, named Formgystj.
 */
#include "gystj.h"

#include "statementside.h"

TFormgystj *Formgystj = nullptr;

TFormgystj::TFormgystj()
    : PartnerStatsForm(Formgystj, QStringLiteral("供应商应付款统计"),
                       StatementSide::of(Side::Supplier))
{
    setObjectName(QStringLiteral("Formgystj"));
}
