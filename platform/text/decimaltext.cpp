/*
 * Turns a double into the decimal digit strings it shows as, and rounds such strings digit by
 * digit, so no rounding depends on the binary value.
 */
#include "decimaltext.h"

#include <algorithm>
#include <charconv>

namespace DecimalText {

void digitsOf(double magnitude, QString &integer, QString &fraction)
{
    // "d.dddddddddddddde±x": the 15 significant digits and the place of the point.
    char scientific[32];
    // Precision 14 after the point gives exactly 15 significant digits: the mantissa sits at [0]
    // and [2..15], 'e' at 16 and the exponent's sign at 17.
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                    std::chars_format::scientific, 14)
                          .ptr;
    char digits[15];
    digits[0] = scientific[0];
    std::copy(scientific + 2, scientific + 16, digits + 1);
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped.
    std::from_chars(scientific + 17 + (scientific[17] == '+' ? 1 : 0), end, exponent);
    const int point = exponent + 1;
    int last = 15;
    // Trailing zeros are trimmed only from the fraction: 1234.5 gives point 4, integer "1234" and
    // fraction "5"; 0.00123 gives point -2, integer "0" and fraction "00123".
    while (last > std::max(point, 0) && digits[last - 1] == '0')
        --last;
    if (point <= 0) {
        integer = QStringLiteral("0");
        fraction = QString(-point, QLatin1Char('0')) + QLatin1StringView(digits, last);
    } else if (point >= 15) {
        integer = QLatin1StringView(digits, 15) + QString(point - 15, QLatin1Char('0'));
        fraction.clear();
    } else {
        integer = QLatin1StringView(digits, point);
        fraction = QLatin1StringView(digits + point, last - point);
    }
}

void roundHalfUp(QString &integer, QString &fraction, int decimals)
{
    if (fraction.size() <= decimals)
        return;
    const bool up = fraction.at(decimals) >= QLatin1Char('5');
    fraction.truncate(decimals);
    if (!up)
        return;
    QString digits = integer + fraction;
    qsizetype i = digits.size() - 1;
    // Carries through nines: "99" with "995" at 2 decimals becomes "9999", then "10000", giving
    // integer "100" and fraction "00".
    for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
        digits[i] = QLatin1Char('0');
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits.at(i).unicode() + 1);
    integer = digits.left(digits.size() - decimals);
    fraction = digits.right(decimals);
}

} // namespace DecimalText
