#include "gystj.h"

#include "ledgerside.h"

TFormgystj *Formgystj = nullptr;

TFormgystj::TFormgystj()
    : PartnerStatsForm(Formgystj, QStringLiteral("供应商应付款统计"), LedgerSide::suppliers())
{
    setObjectName(QStringLiteral("Formgystj"));
}
