#pragma once

#include <QString>
#include <QVariant>

// Numbers shown by a display pattern, in grids and on printed pages alike.
namespace NumberFormat {

// A pattern of '0' (digit always shown) and '#' (digit shown when not a trailing zero), with
// ',' for thousands and any other text around it: "0.00" gives 12.50, "#,##0.##" gives 1,234.5.
QString apply(double value, const QString &pattern);

// Whether a stored value is a number (not a text that reads as one).
bool isNumber(const QVariant &value);

} // namespace NumberFormat
