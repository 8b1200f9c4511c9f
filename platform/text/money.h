#pragma once

#include <QList>

// Money owed is counted in whole cents: an amount counts for its decimal value (at most 15
// significant digits, as it is shown and printed) rounded half away from zero, so 0.245 is
// 0.25 and 1.005 is 1.01 whatever their binary neighbours are. Sums, debts and balances are
// added as whole cents, which no order of addition and no database can change.
//
// In SQL, cents(x) gives the same whole number of cents on both databases, and sumcents(x) adds
// up amounts stored in whole cents (document totals, ledger amounts) as cents, exactly: each
// hundredfold rounded half away from zero, so that a finer amount written by anything else
// counts alike on both too.
namespace Money {

// The amount's whole cents.
qint64 cents(double amount);

// The whole cents of the amounts' sum, each amount counted by its decimal value as cents()
// reads it and added exactly: no order of the amounts and no binary residue changes them, so
// lines of -280.905 and 279.45 total -1.46.
qint64 centsOfSum(const QList<double> &amounts);

// Whole cents as an amount: the double nearest to their decimal value, never -0.
double amount(qint64 cents);

// The amount rounded to cents.
inline double rounded(double value)
{
    return amount(cents(value));
}

inline bool sameCents(double a, double b)
{
    return cents(a) == cents(b);
}

} // namespace Money
