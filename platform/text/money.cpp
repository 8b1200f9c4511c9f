#include "money.h"

#include "decimaltext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Money {

qint64 cents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // Most amounts lie well away from a half cent, where the binary product rounds as the
    // decimal text would; only those near one take the text's way.
    const double hundredths = std::fabs(amount) * 100;
    const double whole = std::floor(hundredths);
    qint64 magnitude = 0;
    if (hundredths < 1e13 && std::fabs(hundredths - whole - 0.5) > 1e-9 + hundredths * 1e-14) {
        magnitude = static_cast<qint64>(hundredths - whole > 0.5 ? whole + 1 : whole);
    } else {
        QString integer, fraction;
        DecimalText::digitsOf(std::fabs(amount), integer, fraction);
        DecimalText::roundHalfUp(integer, fraction, 2);
        magnitude = (integer + fraction.leftJustified(2, QLatin1Char('0'))).toLongLong();
    }
    return amount < 0 ? -magnitude : magnitude;
}

qint64 centsOfSum(const QList<double> &amounts)
{
    // Each sign's digits are added place by place, so the sum is exact however many decimals
    // an amount has; the smaller of the two totals is then taken from the larger.
    struct Digits
    {
        QString integer, fraction;
        bool negative = false;
    };
    std::vector<Digits> read;
    read.reserve(amounts.size());
    qsizetype integerWidth = 0, fractionWidth = 2;
    for (const double amount : amounts) {
        if (!std::isfinite(amount) || amount == 0)
            continue;
        Digits &digits = read.emplace_back();
        digits.negative = amount < 0;
        DecimalText::digitsOf(std::fabs(amount), digits.integer, digits.fraction);
        integerWidth = std::max(integerWidth, digits.integer.size());
        fractionWidth = std::max(fractionWidth, digits.fraction.size());
    }
    // A place adds at most 9 for each amount; 19 more places hold the carries of any count.
    const qsizetype width = integerWidth + fractionWidth + 19;
    std::vector<qint64> plus(width), minus(width); // the lowest place first
    for (const Digits &digits : read) {
        std::vector<qint64> &places = digits.negative ? minus : plus;
        const QString all = digits.integer + digits.fraction;
        qsizetype place = fractionWidth - digits.fraction.size();
        for (qsizetype i = all.size(); i-- > 0; ++place)
            places[place] += all.at(i).unicode() - '0';
    }
    for (std::vector<qint64> *places : {&plus, &minus}) {
        for (qsizetype i = 0; i + 1 < width; ++i) {
            (*places)[i + 1] += (*places)[i] / 10;
            (*places)[i] %= 10;
        }
    }
    const bool negative =
        std::lexicographical_compare(plus.rbegin(), plus.rend(), minus.rbegin(), minus.rend());
    const std::vector<qint64> &larger = negative ? minus : plus;
    const std::vector<qint64> &smaller = negative ? plus : minus;
    QString difference(width, QLatin1Char('0'));
    qint64 borrow = 0;
    for (qsizetype i = 0; i < width; ++i) {
        qint64 digit = larger[i] - smaller[i] - borrow;
        borrow = digit < 0 ? 1 : 0;
        difference[width - 1 - i] = QLatin1Char(char('0' + digit + 10 * borrow));
    }
    QString integer = difference.left(width - fractionWidth);
    QString fraction = difference.right(fractionWidth);
    DecimalText::roundHalfUp(integer, fraction, 2);
    const qint64 magnitude = (integer + fraction).toLongLong();
    return negative ? -magnitude : magnitude;
}

double amount(qint64 cents)
{
    return static_cast<double>(cents) / 100 + 0.0;
}

} // namespace Money
