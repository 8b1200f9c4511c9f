/*
 * Customer statistics window: a PartnerStatsForm set to the customer side, named Formkhtj.
 */
#include "khtj.h"

#include "statementside.h"

TFormkhtj *Formkhtj = nullptr;

TFormkhtj::TFormkhtj()
    : PartnerStatsForm(Formkhtj, QStringLiteral("客户应收款统计"),
                       StatementSide::of(Side::Customer))
{
    setObjectName(QStringLiteral("Formkhtj"));
}
