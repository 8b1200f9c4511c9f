/*
 * Formats a double through a display pattern such as "#,##0.00". parsed() splits the pattern into
 * a literal prefix and suffix around the digit marks, counts the '0' and '#' marks of the integer
 * and decimal parts, and caches the last pattern per thread. apply() rounds the value's decimal
 * digits half up to the allowed decimals, trims and pads zeros, and groups thousands. It adds a
 * minus sign only when a nonzero digit is shown. isNumber tells numeric variant types from the
 * rest.
 */
#include "numberformat.h"

#include "decimaltext.h"

#include <algorithm>
#include <cmath>

namespace NumberFormat {
namespace {

bool isDigitMark(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

// Puts a comma before each group of three digits counted from the right: "1234567" gives
// "1,234,567".
QString grouped(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

struct Pattern
{
    QString source;
    QString prefix;
    QString suffix;
    int maxDecimals = 0;
    int minDecimals = 0;
    bool thousands = false;
    int minIntegerDigits = 0;
};

// Grids and pages format column after column with the same pattern.
const Pattern &parsed(const QString &pattern)
{
    // The reference returned stays valid only until this thread next calls with another pattern.
    thread_local Pattern last;
    // A null source marks the never-filled cache. A null pattern is stored as "", so an empty
    // pattern still hits the cache after its first parse.
    if (last.source == pattern && !last.source.isNull())
        return last;
    // The prefix runs up to the first digit mark and the suffix from after the last one. For
    // "$#,##0.00 kg", the prefix is "$" and the suffix " kg".
    qsizetype first = 0;
    while (first < pattern.size() && !isDigitMark(pattern.at(first)))
        ++first;
    qsizetype end = pattern.size();
    while (end > first && !isDigitMark(pattern.at(end - 1)))
        --end;
    const QString body = pattern.mid(first, end - first);
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : body.mid(point + 1);
    const QString integerPart = point < 0 ? body : body.left(point);
    last.source = pattern.isNull() ? QString(QLatin1String("")) : pattern;
    last.prefix = pattern.left(first);
    last.suffix = pattern.mid(end);
    // Each '0' or '#' after the point allows a decimal, and each '0' forces one: "0.0#" allows 2
    // and forces 1.
    last.maxDecimals = int(decimals.count(QLatin1Char('0')) + decimals.count(QLatin1Char('#')));
    last.minDecimals = int(decimals.count(QLatin1Char('0')));
    last.thousands = integerPart.contains(QLatin1Char(','));
    // Only '0's of the integer part count: "#,##0" forces one integer digit, "#.##" none.
    last.minIntegerDigits = int(integerPart.count(QLatin1Char('0')));
    return last;
}

} // namespace

// Checks the stored type only, so a QString holding "12" is not a number.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString apply(double value, const QString &pattern)
{
    const Pattern &p = parsed(pattern);
    const QString &prefix = p.prefix;
    const QString &suffix = p.suffix;
    const int maxDecimals = p.maxDecimals;
    const int minDecimals = p.minDecimals;
    const bool thousands = p.thousands;
    const int minIntegerDigits = p.minIntegerDigits;

    QString whole;
    QString fraction;
    if (std::isfinite(value)) {
        DecimalText::digitsOf(std::abs(value), whole, fraction);
        DecimalText::roundHalfUp(whole, fraction, maxDecimals);
    } else {
        // Infinity and NaN keep Qt's own text for them, with no fraction.
        whole = QString::number(std::abs(value));
    }
    // Trailing zeros beyond the forced count are removed: 12.50 shows as 12.5 under "0.##" and as
    // 12.50 under "0.00".
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() < minDecimals)
        fraction.append(QString(minDecimals - fraction.size(), QLatin1Char('0')));
    // With no forced integer digit, a zero integer part is dropped before a fraction: 0.5 under
    // "#.##" gives ".5".
    if (whole == QLatin1String("0") && minIntegerDigits == 0 && !fraction.isEmpty())
        whole.clear();
    while (whole.size() < minIntegerDigits)
        whole.prepend(QLatin1Char('0'));
    if (thousands)
        whole = grouped(whole);
    QString out = whole;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    // Nothing is left for 0 under "#.##", so a single 0 is shown.
    if (out.isEmpty())
        out = QStringLiteral("0");
    // The minus sign is shown only with a nonzero digit, so -0.001 under "0.00" gives "0.00", not
    // "-0.00".
    const bool negative = value < 0 && std::any_of(out.cbegin(), out.cend(), [](QChar c) {
                              return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                          });
    // The sign follows the prefix: -5 under "$0" gives "$-5".
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

} // namespace NumberFormat
