#include "dockind.h"

QStringList DocColumns(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

PartnerAccount DocKind::account() const
{
    return {.partnerTable = partnerTable,
            .partnerKey = partnerKey,
            .totalColumn = partnerTotalColumn,
            .paidColumn = partnerPaidColumn,
            .ledgerKind = ledgerKind,
            .headerTable = headerTable,
            .headerKey = keyColumn,
            .paidHeaderColumn = paidHeaderColumn};
}
