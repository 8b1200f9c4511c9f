#include "valuetext.h"

#include <QRegularExpression>
#include <cmath>

namespace ValueText {

QString number(double value)
{
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString date(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString time(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("H:mm:ss")) : QString();
}

QString dateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    if (dateTime.time() == QTime(0, 0))
        return date(dateTime.date());
    return date(dateTime.date()) + QLatin1Char(' ') + time(dateTime.time());
}

QString of(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    case QMetaType::QDateTime:
        return dateTime(value.toDateTime());
    case QMetaType::QDate:
        return date(value.toDate());
    case QMetaType::QTime:
        return time(value.toTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

double toNumber(const QString &text, bool *ok)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!pattern.match(text).hasMatch()) {
        *ok = false;
        return 0;
    }
    return text.trimmed().toDouble(ok);
}

QDate toDate(const QString &text, bool *ok)
{
    const QDateTime dt = toDateTime(text, ok);
    return *ok ? dt.date() : QDate();
}

QDateTime toDateTime(const QString &text, bool *ok)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    *ok = false;
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t = m.captured(4).isEmpty()
                        ? QTime(0, 0)
                        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid())
        return {};
    *ok = true;
    return QDateTime(d, t);
}

} // namespace ValueText
