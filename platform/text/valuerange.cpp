/*
 * Checks numbers and dates against the stored ranges and builds the operator's messages for
 * refusals. readNumber first asks ValueText whether the text has a number's form, then converts it
 * and checks its range. A malformed text and a too-large number therefore get different messages.
 * The check functions return an empty string when the value passes.
 */
#include "valuerange.h"

#include "platform/db/valuetext.h"

#include <cmath>

namespace ValueRange {

namespace {
constexpr double Limit = 1e12;
constexpr int FirstYear = 1900;
constexpr int LastYear = 2999;
} // namespace

bool isNumber(double value)
{
    // NaN fails isfinite and is refused like infinity. The bound is strict, so exactly 1e12 is
    // refused.
    return std::isfinite(value) && std::fabs(value) < Limit;
}

bool isDate(const QDate &date)
{
    return date.isValid() && date.year() >= FirstYear && date.year() <= LastYear;
}

Read readNumber(const QString &text, double *value)
{
    if (!ValueText::isNumberText(text))
        return Read::NotNumber;
    // "1e400" is a number all the same, one too large to convert.
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    if (!ok || !isNumber(read))
        return Read::OutOfRange;
    *value = read + 0.0;
    return Read::Ok;
}

QString readNumber(const QString &text, const QString &what, double *value)
{
    switch (readNumber(text, value)) {
    case Read::Ok:
        return {};
    case Read::OutOfRange:
        return numberRefused(what);
    case Read::NotNumber:
        break;
    }
    return notNumber(what);
}

QString notNumber(const QString &what)
{
    return what + QStringLiteral("必须是数字！");
}

QString numberRefused(const QString &what)
{
    return what + QStringLiteral("超出范围：绝对值须小于1000000000000！");
}

QString dateRefused(const QString &what)
{
    return what + QStringLiteral("超出范围：年份须在%1至%2之间！").arg(FirstYear).arg(LastYear);
}

QString checkNumber(double value, const QString &what)
{
    return isNumber(value) ? QString() : numberRefused(what);
}

QString checkDate(const QDate &date, const QString &what)
{
    return isDate(date) ? QString() : dateRefused(what);
}

} // namespace ValueRange
