/*
 * Adds doubles exactly by their shown decimal digits. add splits each value into an integer
 * mantissa and a power of ten and accumulates it in the Part for that power. digits() spreads all
 * parts into one array of decimal places, carries, and reads the sum back as digit strings; cents
 * and value both build on it.
 */
#include "decimalsum.h"

#include "decimaltext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Each Part's low is kept below this in magnitude, and the overflow is moved into high.
constexpr qint64 PartBase = 1'000'000'000'000'000; // a mantissa has at most 15 digits

// Adds the digits of n into places, its last digit at `at`.
void spread(std::vector<qint64> &places, qsizetype at, qint64 n)
{
    const qint64 sign = n < 0 ? -1 : 1;
    for (qint64 rest = std::llabs(n); rest != 0; rest /= 10)
        places[size_t(at++)] += sign * (rest % 10);
}

// Carries every place into the next, so that all but the last hold a digit; the last keeps the
// sign of the whole.
void carry(std::vector<qint64> &places)
{
    for (size_t i = 0; i + 1 < places.size(); ++i) {
        // Floor division: a place of -3 gives over -1 and leaves 7, carrying -1 upward, so every
        // place but the last ends within 0..9.
        qint64 over = places[i] / 10;
        if (places[i] - over * 10 < 0)
            --over;
        places[i] -= over * 10;
        places[i + 1] += over;
    }
}

} // namespace

void DecimalSum::add(double value)
{
    if (!std::isfinite(value) || value == 0)
        return;
    QString integer, fraction;
    DecimalText::digitsOf(std::fabs(value), integer, fraction);
    QString all = integer + fraction;
    int exponent = -int(fraction.size());
    // Trailing zeros move into the exponent, so 100000.1 gives mantissa 1000001 at -1, and -100000
    // gives -1 at 5.
    while (all.size() > 1 && all.endsWith(QLatin1Char('0'))) {
        all.chop(1);
        ++exponent;
    }
    const qint64 mantissa = all.toLongLong();
    Part &part = m_parts[exponent];
    part.low += value < 0 ? -mantissa : mantissa;
    // C++ division keeps low's sign, so low stays below 10^15 in magnitude, while high and low may
    // have opposite signs; carry() settles that.
    part.high += part.low / PartBase;
    part.low %= PartBase;
}

DecimalSum::Digits DecimalSum::digits() const
{
    Digits digits;
    if (m_parts.empty()) {
        digits.integer = QStringLiteral("0");
        return digits;
    }
    // std::map orders its keys, so begin holds the smallest power of ten, and index 0 of places
    // stands for it.
    const int lowest = m_parts.begin()->first;
    // A part's low takes 15 places and its high up to 19 more; a few more hold the carries.
    std::vector<qint64> places(size_t(m_parts.rbegin()->first - lowest + 15 + 19 + 4));
    for (const auto &[exponent, part] : m_parts) {
        spread(places, exponent - lowest, part.low);
        spread(places, exponent - lowest + 15, part.high);
    }
    carry(places);
    // A negative top place means a negative sum; negating every place and carrying again gives the
    // magnitude's digits.
    digits.negative = places.back() < 0;
    if (digits.negative) {
        for (qint64 &place : places)
            place = -place;
        carry(places);
    }
    const qsizetype fractionPlaces = lowest < 0 ? -lowest : 0;
    for (qsizetype i = qsizetype(places.size()); i-- > 0;)
        (i < fractionPlaces ? digits.fraction : digits.integer) +=
            QLatin1Char(char('0' + places[size_t(i)]));
    if (lowest > 0)
        digits.integer += QString(lowest, QLatin1Char('0'));
    qsizetype leading = 0;
    while (leading + 1 < digits.integer.size() && digits.integer.at(leading) == QLatin1Char('0'))
        ++leading;
    digits.integer.remove(0, leading);
    if (digits.integer.isEmpty())
        digits.integer = QStringLiteral("0");
    return digits;
}

qint64 DecimalSum::cents() const
{
    Digits sum = digits();
    // Rounds the magnitude, so halves go away from zero: -1.455 becomes 146, then -146.
    DecimalText::roundHalfUp(sum.integer, sum.fraction, 2);
    const qint64 magnitude =
        (sum.integer + sum.fraction.leftJustified(2, QLatin1Char('0'))).toLongLong();
    return sum.negative ? -magnitude : magnitude;
}

double DecimalSum::value() const
{
    const Digits sum = digits();
    const QByteArray text = (sum.negative ? QByteArrayLiteral("-") : QByteArray()) +
                            sum.integer.toLatin1() + '.' + sum.fraction.toLatin1() + '0';
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    // Adding 0.0 turns a negative zero into a positive zero.
    return value + 0.0;
}
