#include "rounding.h"

#include <cfenv>
#include <cmath>

double RoundToDecimals(int places, double value)
{
    if (places > 18)
        return value;
    long double factor = 1;
    for (int i = 0; i < places; ++i)
        factor *= 10;
    // The product is formed in extended precision, so 0.135 * 100 stays just above the half
    // and 2.675 * 100 just below it, as the stored binary values are.
    const long double scaled = static_cast<long double>(value) * factor;
    const int savedMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(scaled);
    std::fesetround(savedMode);
    return static_cast<double>(rounded / factor);
}
