#pragma once

// The value rounded to the given number of decimal places, halves to the even neighbour of its
// scaled binary value: 0.125 -> 0.12, 0.135 -> 0.14, 2.675 -> 2.67, 2.5 (0 places) -> 2.
double RoundToDecimals(int places, double value);
