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

// The stored row to read a typed value from directly, or -1 to read the value whole.
int Field::storedRow() const
{
    if (m_column < 0 || m_column >= m_dataset->m_store.columns())
        return -1;
    return m_dataset->storedRow();
}

QString Field::asString() const
{
    QString text;
    const int row = storedRow();
    if (row >= 0 && m_dataset->m_store.text(row, m_column, &text))
        return text;
    return ValueText::of(value());
}

double Field::asFloat() const
{
    double number;
    const int row = storedRow();
    if (row >= 0 && m_dataset->m_store.number(row, m_column, &number))
        return number;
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

qint64 Field::asLargeInt() const
{
    qint64 number;
    const int row = storedRow();
    if (row >= 0 && m_dataset->m_store.integer(row, m_column, &number))
        return number;
    const QVariant v = value();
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
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1");
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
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
