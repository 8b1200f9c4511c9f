#pragma once

#include <QString>
#include <map>

// Numbers added by their decimal values, each read as it is shown (at most 15 significant
// digits), exactly: no order of the numbers and no binary residue changes the sum, so 100000.1
// and -100000 add up to 0.1, and -280.905 and 279.45 to -1.455.
class DecimalSum
{
public:
    void add(double value);

    // The sum rounded half away from zero to whole cents.
    qint64 cents() const;
    // The double nearest to the sum, which shows as the sum wherever that has at most 15
    // significant digits.
    double value() const;

private:
    struct Digits
    {
        bool negative = false;
        QString integer;
        QString fraction;
    };
    Digits digits() const;

    // The numbers' digits as whole numbers, by the power of ten of their last digit; each
    // high * 10^15 + low, so that no count of numbers overflows it.
    struct Part
    {
        qint64 high = 0;
        qint64 low = 0;
    };
    std::map<int, Part> m_parts;
};
