#include "decimaltext.h"

namespace DecimalText {

void digitsOf(double magnitude, QString &integer, QString &fraction)
{
    // "d.dddddddddddddde±x": the 15 significant digits and the place of the point.
    const QString scientific = QString::number(magnitude, 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    qsizetype point = scientific.mid(e + 1).toInt() + 1;
    if (point < 1) {
        digits.prepend(QString(1 - point, QLatin1Char('0')));
        point = 1;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    integer = digits.left(point);
    fraction = digits.mid(point);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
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
