#include "money.h"

#include "decimalsum.h"
#include "decimaltext.h"

#include <cmath>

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
    DecimalSum sum;
    for (const double amount : amounts)
        sum.add(amount);
    return sum.cents();
}

double amount(qint64 cents)
{
    return static_cast<double>(cents) / 100 + 0.0;
}

} // namespace Money
