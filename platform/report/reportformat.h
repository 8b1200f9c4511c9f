#pragma once

#include <QString>
#include <QVariant>

// The text a field item prints for a value.
namespace ReportFormat {

// The value by the number pattern when it reads as a number, else by the date pattern when it
// reads as a date, else as the program shows values everywhere. Null prints nothing.
QString value(const QVariant &value, const QString &numberPattern, const QString &datePattern);

} // namespace ReportFormat
