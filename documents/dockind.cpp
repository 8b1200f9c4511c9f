#include "dockind.h"

QStringList DocColumns(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

QString DocKind::debtExpression() const
{
    return QStringLiteral("(%1-%2+qcqkje)").arg(partnerTotalColumn, partnerPaidColumn);
}
