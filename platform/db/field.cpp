/*
 * Each read goes to the dataset's current row at the time of the call, so a Field follows the
 * dataset as it moves; the converted reads here handle values stored as another type, text above
 * all, and give 0, false or an invalid date when the text does not parse.
 */
#include "field.h"

#include "dataset.h"
#include "valuetext.h"

#include <cmath>

QString Field::name() const
{
    return m_dataset->fieldName(m_column);
}

QVariant Field::value() const
{
    return m_dataset->value(m_column);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::convertedString() const
{
    return ValueText::of(value());
}

double Field::convertedFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = ValueText::toNumber(v.toString(), &ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

qint64 Field::convertedLargeInt() const
{
    const QVariant v = value();
    // Doubles and numeric text round half away from zero: 2.5 reads 3 and -2.5 reads -3.
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    if (v.typeId() == QMetaType::QString)
        return std::llround(asFloat());
    return v.toLongLong();
}

int Field::asInteger() const
{
    return static_cast<int>(asLargeInt());
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        // Only "true", "1" or "-1" count as true, in any case and with surrounding blanks trimmed;
        // "yes" reads false.
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1");
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // A date alone reads as midnight of that day.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const QDateTime dt = ValueText::toDateTime(v.toString(), &ok);
        return ok ? dt : QDateTime();
    }
    return {};
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

void Field::setValue(const QVariant &value)
{
    m_dataset->setValue(m_column, value);
}
