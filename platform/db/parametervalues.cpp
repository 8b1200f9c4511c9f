#include "parametervalues.h"

#include "connection.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// "yyyy-MM-dd HH:mm:ss" and, when milliseconds are wanted, ".zzz", written digit by digit;
// false for a year that takes other than four digits. The date's parts come from one split of
// its day number, the time's from its milliseconds.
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
    const int msecs = time.msecsSinceStartOfDay();
    put(msecs / 3600000, 2);
    out[at++] = ':';
    put(msecs / 60000 % 60, 2);
    out[at++] = ':';
    put(msecs / 1000 % 60, 2);
    if (milliseconds) {
        out[at++] = '.';
        put(msecs % 1000, 3);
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

// UTF-8 of the text at `out`, where three bytes per unit fit; the end of what it wrote. Written
// out here: the library's encoder costs more to set up than a short text takes to encode. A
// half of a pair on its own becomes U+FFFD.
char *appendUtf8(QStringView text, char *out)
{
    auto put = [&out](unsigned value) { *out++ = static_cast<char>(value); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            put(c);
            continue;
        }
        if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[++i].unicode());
                put(0xF0 | (c >> 18));
                put(0x80 | ((c >> 12) & 0x3F));
                put(0x80 | ((c >> 6) & 0x3F));
                put(0x80 | (c & 0x3F));
                continue;
            }
            c = QChar::ReplacementCharacter;
        }
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return out;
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

void ParameterValues::setAll(const QStringList &names, const ParameterList &parameters)
{
    resize(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant *value = parameters.find(names.at(i), i);
        set(i, value ? *value : ParameterList::none());
    }
}

void ParameterValues::set(qsizetype index, const QVariant &value)
{
    const auto i = static_cast<size_t>(index);
    Value &v = m_values[i];
    v.kind = Kind::Null;
    // A typed value without content (QVariant(QMetaType(QMetaType::Double))) is NULL, not 0.
    const int type = value.isNull() ? int(QMetaType::UnknownType) : value.typeId();
    if (type != QMetaType::QDate && type != QMetaType::QDateTime)
        v.date = QDate(); // the bytes are written anew, or not read
    switch (type) {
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
    case QMetaType::QDateTime: {
        QDate date;
        QTime time;
        if (dateTimeOf(value, &date, &time))
            setDateTime(v, date, time);
        break;
    }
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
    passOn(i);
}

void ParameterValues::setNull(qsizetype index)
{
    const auto i = static_cast<size_t>(index);
    m_values[i].kind = Kind::Null;
    m_values[i].date = QDate();
    passOn(i);
}

void ParameterValues::setDouble(qsizetype index, double value)
{
    const auto i = static_cast<size_t>(index);
    m_values[i].date = QDate();
    setDouble(m_values[i], value);
    passOn(i);
}

void ParameterValues::setText(qsizetype index, QStringView text)
{
    const auto i = static_cast<size_t>(index);
    m_values[i].date = QDate();
    setText(m_values[i], text);
    passOn(i);
}

void ParameterValues::setDateTime(qsizetype index, const QDate &date, const QTime &time)
{
    const auto i = static_cast<size_t>(index);
    Value &v = m_values[i];
    if (date.isValid()) {
        setDateTime(v, date, time.isValid() ? time : QTime(0, 0));
    } else {
        v.kind = Kind::Null;
        v.date = QDate();
    }
    passOn(i);
}

void ParameterValues::passOn(size_t i)
{
    if (!m_pg)
        return;
    const Value &v = m_values[i];
    const bool null = v.kind == Kind::Null;
    m_pointers[i] = null ? nullptr : v.bytes.constData();
    m_lengths[i] = null ? 0 : static_cast<int>(v.bytes.size());
    m_formats[i] = v.kind == Kind::Blob ? 1 : 0;
}

void ParameterValues::setText(Value &v, QStringView text)
{
    v.kind = Kind::Text;
    // Codes, numbers and dates are ASCII: a byte per character.
    const qsizetype size = text.size();
    v.bytes.resize(size);
    char *out = v.bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            v.bytes.resize(i + (size - i) * 3); // a unit takes three bytes at most, a pair four
            v.bytes.resize(appendUtf8(text.sliced(i), v.bytes.data() + i) - v.bytes.constData());
            return;
        }
        out[i] = static_cast<char>(c);
    }
}

void ParameterValues::setDateTime(Value &v, const QDate &date, const QTime &time)
{
    v.kind = Kind::Text;
    // Set again, as each line of a document sets the document's date, it is written already.
    if (date == v.date && time == v.time)
        return;
    // The server takes milliseconds; SQLite files hold whole seconds, compared as text.
    v.bytes.resize(m_pg ? 23 : 19);
    if (!putDateTime(v.bytes.data(), date, time, m_pg))
        setText(v, QDateTime(date, time)
                       .toString(m_pg ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    v.date = date;
    v.time = time;
}

void ParameterValues::setNumber(Value &v, const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        setDouble(v, value.toDouble());
        return;
    }
    if (!m_pg) {
        v.kind = Kind::Integer;
        v.integer = value.toLongLong();
        return;
    }
    char digits[32];
    char *end;
    if (type == QMetaType::Bool)
        end = std::copy_n(value.toBool() ? "t" : "f", 1, digits);
    else if (type == QMetaType::ULongLong)
        end = std::to_chars(digits, digits + sizeof digits, value.toULongLong()).ptr;
    else
        end = std::to_chars(digits, digits + sizeof digits, value.toLongLong()).ptr;
    v.kind = Kind::Text;
    v.bytes.resize(end - digits);
    std::memcpy(v.bytes.data(), digits, static_cast<size_t>(end - digits));
}

void ParameterValues::setDouble(Value &v, double value)
{
    if (!m_pg) {
        v.kind = Kind::Double;
        v.number = value;
        return;
    }
    char digits[32];
    // The shortest text that reads back as the same double.
    char *const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    v.kind = Kind::Text;
    v.bytes.resize(end - digits);
    std::memcpy(v.bytes.data(), digits, static_cast<size_t>(end - digits));
}
