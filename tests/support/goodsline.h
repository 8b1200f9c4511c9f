#pragma once

#include <QString>
#include <QVariantHash>

// A work line of a goods, as the editors enter it: code, a name made from it, quantity, price
// and their amount.
inline QVariantHash goodsLine(const QString &code, double quantity, double price)
{
    return {{QStringLiteral("spbh"), code},
            {QStringLiteral("spmc"), QStringLiteral("物料") + code},
            {QStringLiteral("dw"), QStringLiteral("个")},
            {QStringLiteral("sl"), quantity},
            {QStringLiteral("dj"), price},
            {QStringLiteral("je"), quantity * price}};
}
