#pragma once

#include <QString>

// Numbers as the decimal digits the operator reads, so that a shown, printed or spelt-out
// amount rounds the same way: 1.005 is 1.01 everywhere, whatever its binary neighbour is.
namespace DecimalText {

// A magnitude's integer and fraction digits, at most 15 significant digits, no exponent.
void digitsOf(double magnitude, QString &integer, QString &fraction);

// Cuts the fraction to `decimals` digits, rounding half up and carrying into the integer
// digits; a shorter fraction is left as it is.
void roundHalfUp(QString &integer, QString &fraction, int decimals);

} // namespace DecimalText
