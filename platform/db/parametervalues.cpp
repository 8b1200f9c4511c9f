#include "parametervalues.h"

#include "connection.h"

#include <QDateTime>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// "yyyy-MM-dd HH:mm:ss" and, when milliseconds are wanted, ".zzz", written digit by digit;
// false for a year that takes other than four digits. The date's parts come from one split of
// its day number.
bool putDateTime(char *out, const QDate &date, const QTime &time, bool milliseconds)
{
    int year, month, day;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return false;
    int at = 0;
    auto put = [out, &at](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[at + i] = static_cast<char>('0' + value % 10);
        at += digits;
    };
    put(year, 4);
    out[at++] = '-';
    put(month, 2);
    out[at++] = '-';
    put(day, 2);
    out[at++] = ' ';
    put(time.hour(), 2);
    out[at++] = ':';
    put(time.minute(), 2);
    out[at++] = ':';
    put(time.second(), 2);
    if (milliseconds) {
        out[at++] = '.';
        put(time.msec(), 3);
    }
    return true;
}

// The date and time of a date or date-time value; false for an empty one.
bool dateTimeOf(const QVariant &value, QDate *date, QTime *time)
{
    if (value.typeId() == QMetaType::QDate) {
        *date = *static_cast<const QDate *>(value.constData());
        *time = QTime(0, 0);
        return date->isValid();
    }
    const auto &dateTime = *static_cast<const QDateTime *>(value.constData());
    *date = dateTime.date();
    *time = dateTime.time();
    return dateTime.isValid();
}

} // namespace

ParameterValues::ParameterValues(DbDialect dialect) : m_pg(dialect == DbDialect::Postgres) {}

void ParameterValues::resize(qsizetype count)
{
    const auto n = static_cast<size_t>(count);
    m_values.resize(n);
    if (m_pg) {
        m_pointers.resize(n);
        m_lengths.resize(n);
        m_formats.resize(n);
    }
}

void ParameterValues::setAll(const QStringList &names, const QHash<QString, QVariant> &parameters)
{
    resize(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto found = parameters.constFind(names.at(i));
        set(i, found == parameters.cend() ? QVariant() : found.value());
    }
}

void ParameterValues::set(qsizetype index, const QVariant &value)
{
    const auto i = static_cast<size_t>(index);
    Value &v = m_values[i];
    v.kind = Kind::Null;
    // A typed value without content (QVariant(QMetaType(QMetaType::Double))) is NULL, not 0.
    switch (value.isNull() ? int(QMetaType::UnknownType) : value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::QString:
        setText(v, *static_cast<const QString *>(value.constData()));
        break;
    case QMetaType::QByteArray:
        v.kind = Kind::Blob;
        v.bytes = value.toByteArray();
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        setDateTime(v, value);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        setNumber(v, value);
        break;
    default:
        if (!value.isNull())
            setText(v, value.toString());
    }
    if (m_pg) {
        const bool null = v.kind == Kind::Null;
        m_pointers[i] = null ? nullptr : v.bytes.constData();
        m_lengths[i] = null ? 0 : static_cast<int>(v.bytes.size());
        m_formats[i] = v.kind == Kind::Blob ? 1 : 0;
    }
}

void ParameterValues::setText(Value &v, QStringView text)
{
    v.kind = Kind::Text;
    QStringEncoder utf8(QStringEncoder::Utf8);
    v.bytes.resize(utf8.requiredSpace(text.size()));
    v.bytes.resize(utf8.appendToBuffer(v.bytes.data(), text) - v.bytes.constData());
}

void ParameterValues::setDateTime(Value &v, const QVariant &value)
{
    QDate date;
    QTime time;
    if (!dateTimeOf(value, &date, &time))
        return; // an empty date box: no date
    // The server takes milliseconds; SQLite files hold whole seconds, compared as text.
    v.kind = Kind::Text;
    v.bytes.resize(m_pg ? 23 : 19);
    if (!putDateTime(v.bytes.data(), date, time, m_pg))
        setText(v, QDateTime(date, time)
                       .toString(m_pg ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void ParameterValues::setNumber(Value &v, const QVariant &value)
{
    const int type = value.typeId();
    const bool real = type == QMetaType::Double || type == QMetaType::Float;
    if (!m_pg) {
        v.kind = real ? Kind::Double : Kind::Integer;
        if (real)
            v.number = value.toDouble();
        else
            v.integer = value.toLongLong();
        return;
    }
    char digits[32];
    char *end;
    if (type == QMetaType::Bool)
        end = std::copy_n(value.toBool() ? "t" : "f", 1, digits);
    else if (real)
        end = std::to_chars(digits, digits + sizeof digits, value.toDouble(),
                            std::chars_format::general, 17)
                  .ptr;
    else if (type == QMetaType::ULongLong)
        end = std::to_chars(digits, digits + sizeof digits, value.toULongLong()).ptr;
    else
        end = std::to_chars(digits, digits + sizeof digits, value.toLongLong()).ptr;
    v.kind = Kind::Text;
    v.bytes.resize(end - digits);
    std::memcpy(v.bytes.data(), digits, static_cast<size_t>(end - digits));
}
