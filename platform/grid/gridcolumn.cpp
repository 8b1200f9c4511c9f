/*
 * Turns a cell value into the text its column shows: a null value gives empty text, a number
 * follows displayFormat when one is set, and anything else goes through ValueText.
 */
#include "gridcolumn.h"

#include "platform/db/valuetext.h"
#include "platform/text/numberformat.h"

QString GridColumn::format(const QVariant &value) const
{
    if (value.isNull())
        return QString();
    if (!displayFormat.isEmpty() && NumberFormat::isNumber(value))
        return NumberFormat::apply(value.toDouble(), displayFormat);
    return ValueText::of(value);
}
