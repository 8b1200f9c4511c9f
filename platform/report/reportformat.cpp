/*
 * Turns a field's value into its printed text. A number pattern applies to anything asNumber can
 * read as a number, and a date pattern to anything asDateTime can read as a date and time. Every
 * other value goes to ValueText.
 */
#include "reportformat.h"

#include "platform/db/valuetext.h"
#include "platform/text/numberformat.h"

#include <QDateTime>

namespace ReportFormat {
namespace {

// Numeric types pass directly, and strings count only when ValueText::toNumber parses them. Any
// other type is not taken as a number.
bool asNumber(const QVariant &value, double *number)
{
    if (NumberFormat::isNumber(value)) {
        *number = value.toDouble();
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        bool ok = false;
        *number = ValueText::toNumber(value.toString(), &ok);
        return ok;
    }
    default:
        return false;
    }
}

// A date alone becomes midnight of that day. An invalid date or datetime fails, so the date
// pattern is not applied to it.
bool asDateTime(const QVariant &value, QDateTime *dateTime)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        *dateTime = value.toDateTime();
        return dateTime->isValid();
    case QMetaType::QDate:
        *dateTime = QDateTime(value.toDate(), QTime(0, 0));
        return dateTime->isValid();
    case QMetaType::QString: {
        bool ok = false;
        *dateTime = ValueText::toDateTime(value.toString(), &ok);
        return ok;
    }
    default:
        return false;
    }
}

} // namespace

QString value(const QVariant &v, const QString &numberPattern, const QString &datePattern)
{
    if (v.isNull())
        return QString();
    double n = 0;
    // The number test comes first, so a string that reads as both a number and a date gets the
    // number pattern. An empty pattern skips its test entirely.
    if (!numberPattern.isEmpty() && asNumber(v, &n))
        return NumberFormat::apply(n, numberPattern);
    QDateTime dt;
    if (!datePattern.isEmpty() && asDateTime(v, &dt))
        return dt.toString(datePattern);
    return ValueText::of(v);
}

} // namespace ReportFormat
