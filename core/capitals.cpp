/*
 * Turns decimal text into a Chinese capital amount. parseAmount checks the text, splits it into
 * sign, integer and fraction, applies any exponent through shiftPoint, strips leading zeros,
 * rounds half up to two decimals and drops the sign of a zero. capitals then walks the integer
 * digits from the highest place to the lowest, writing each digit with its unit and a single 零 for
 * each run of zeros. It writes 角 and 分 for the cents and ends with 整 when there are none.
 */
#include "core/capitals.h"

#include "platform/text/decimaltext.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

constexpr QStringView Capitals = u"零壹贰叁肆伍陆柒捌玖";
// The unit of each integer place, 0 being the units; the 亿 group repeats the 万 group.
constexpr QStringView Units = u"元拾佰仟万拾佰仟亿拾佰仟万拾佰仟";
// Both an overflowing and an in-range exponent are clamped to ±100, so text such as "1e999999"
// cannot build a huge string.
constexpr int ExponentLimit = 100;

struct Amount
{
    bool negative = false;
    QString integer;  // no leading zeros beyond a single "0"; may be empty (".5")
    QString fraction; // at most two digits
};

// Moves the point by exponent places, padding with zeros.
void shiftPoint(Amount &amount, int exponent)
{
    // For "1.5e2": digits are "15" and point is 3, which is past the end, so a zero is appended
    // and the result is integer "150" with an empty fraction.
    QString digits = amount.integer + amount.fraction;
    qsizetype point = amount.integer.size() + exponent;
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    amount.integer = point > 0 ? digits.left(point) : QStringLiteral("0");
    amount.fraction = digits.mid(point);
}

std::optional<Amount> parseAmount(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // A sign or point alone, such as "-", "." or "e5", has no digits and is refused.
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0))
        return std::nullopt;
    Amount amount{match.captured(1) == u'-', match.captured(2), match.captured(3)};
    if (match.capturedLength(4) > 0) {
        bool ok = false;
        int exponent = match.captured(4).toInt(&ok);
        if (!ok)
            exponent = match.captured(4).startsWith(u'-') ? -ExponentLimit : ExponentLimit;
        shiftPoint(amount, qBound(-ExponentLimit, exponent, ExponentLimit));
    }
    // Without leading zeros, integer.size() counts real places, which both the Units index and the
    // 16-place limit rely on.
    while (amount.integer.size() > 1 && amount.integer.front() == u'0')
        amount.integer.remove(0, 1);
    DecimalText::roundHalfUp(amount.integer, amount.fraction, 2);
    const auto isZero = [](const QString &digits) {
        return std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0'; });
    };
    if (isZero(amount.integer) && isZero(amount.fraction))
        amount.negative = false;
    return amount;
}

QString capitals(const Amount &amount)
{
    QString result;
    if (amount.negative)
        result += u'负';
    bool zero = false;
    const QString &integer = amount.integer;
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // For "1005", the places are 3, 2, 1 and 0: 壹仟, two zeros, then 零伍元, which gives 壹仟零伍元整.
        const qsizetype place = integer.size() - 1 - i;
        const QChar unit = Units[place];
        if (integer[i] != u'0') {
            if (zero)
                result += u'零';
            result += Capitals[integer[i].digitValue()];
            result += unit;
            zero = false;
        } else {
            zero = true;
            // A zero still closes its group of four places, but 亿 already closes 万.
            if (place % 4 == 0 && !(unit == u'万' && result.endsWith(u'亿')))
                result += unit;
        }
    }
    for (qsizetype i = 0; i < amount.fraction.size(); ++i) {
        const QChar digit = amount.fraction[i];
        if (digit != u'0') {
            // A zero in the tenths is marked with 零 before the hundredths, as in "10.05", which
            // gives 壹拾元零伍分. A zero that ends the integer part is not marked this way: "10.5" gives
            // 壹拾元伍角.
            if (zero && i > 0)
                result += u'零';
            result += Capitals[digit.digitValue()];
            result += i == 0 ? u'角' : u'分';
            zero = false;
        } else {
            zero = true;
        }
    }
    if (!result.contains(u'角') && !result.contains(u'分'))
        result += u'整';
    return result;
}

} // namespace

QString AmountToChineseCapitals(const QString &amount)
{
    if (amount.trimmed().isEmpty())
        return QStringLiteral("整");
    const std::optional<Amount> parsed = parseAmount(amount);
    // An integer part with more places than Units has no unit for its highest digit, so the result
    // is empty.
    if (!parsed || parsed->integer.size() > Units.size())
        return QString();
    return capitals(*parsed);
}

void FilterNumericKey(QChar &key)
{
    const char16_t c = key.unicode();
    const bool kept = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 8 || c == 27;
    if (!kept)
        key = QChar();
}
