#include "khtj.h"

#include "ledgerside.h"

TFormkhtj *Formkhtj = nullptr;

TFormkhtj::TFormkhtj()
    : PartnerStatsForm(Formkhtj, QStringLiteral("客户应收款统计"), LedgerSide::customers())
{
    setObjectName(QStringLiteral("Formkhtj"));
}
