#pragma once

// The rule for a document line's amount (quantity × price) only, as lines have always been
// rounded: the binary value, scaled, goes to the nearest whole and an exact half to the even
// one, so 0.125 -> 0.12, 0.135 -> 0.14 and 2.675 -> 2.67 (their binary values lie just above
// and just below the half), 2.5 (0 places) -> 2. Money owed (totals, payments, debts, balances)
// is never rounded here but by Money (platform/text/money.h): half away from zero, on the
// decimal value.
double RoundToDecimals(int places, double value);
