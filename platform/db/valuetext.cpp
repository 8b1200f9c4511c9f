/*
 * Writes and reads the program's text forms of numbers, dates and times. Dates and stored
 * date-times are written through Digits, a fixed buffer filled digit by digit. Years outside 1 to
 * 9999 fall back to QDate::toString. of() picks a writer by the variant's type. The readers are
 * strict: isNumberText() checks the shape before toNumber() converts, and toDate() reuses
 * toDateTime(), which accepts only the dash form.
 */
#include "valuetext.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Dates and times written digit by digit: statements that bind or show a date on every row
// spend more in the format parser of QDate::toString than in the database.
class Digits
{
public:
    // Writes the last `digits` digits of value, zero-padded, from right to left. put(7, 2) gives
    // "07", and put(1234, 4) gives "1234".
    void put(int value, int digits)
    {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            m_text[m_size + i] = static_cast<char16_t>(u'0' + value % 10);
        m_size += digits;
    }
    void put(char16_t c) { m_text[m_size++] = c; }
    // False, with nothing put, for a date whose year does not take four digits.
    bool putDate(const QDate &date)
    {
        // One conversion from the day number for all three parts.
        int year = 0;
        int month = 0;
        int day = 0;
        date.getDate(&year, &month, &day);
        // Years outside this range do not fit in four digits, and the callers then use the format
        // parser.
        if (year < 1 || year > 9999)
            return false;
        put(year, 4);
        put(u'-');
        put(month, 2);
        put(u'-');
        put(day, 2);
        return true;
    }
    QString text() const { return QString(reinterpret_cast<const QChar *>(m_text), m_size); }

private:
    // 19 is the length of "yyyy-MM-dd HH:mm:ss", the longest text put.
    char16_t m_text[19];
    int m_size = 0;
};

} // namespace

namespace ValueText {

QString number(double value)
{
    // Zero, including -0.0, and NaN both write "0".
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    // The 'g' format with 15 significant digits drops trailing zeros. 0.1+0.2 writes "0.3", and
    // 1e20 writes "1e+20".
    return QString::number(value, 'g', 15);
}

QString date(const QDate &date)
{
    if (!date.isValid())
        return QString();
    Digits text;
    if (!text.putDate(date))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return text.text();
}

QString storedDateTime(const QDate &date, const QTime &time)
{
    Digits text;
    if (!text.putDate(date))
        return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    text.put(u' ');
    // Seconds are written, but milliseconds are dropped.
    text.put(time.hour(), 2);
    text.put(u':');
    text.put(time.minute(), 2);
    text.put(u':');
    text.put(time.second(), 2);
    return text.text();
}

std::optional<QDate> dayAfter(const QDate &date)
{
    const QDate next = date.addDays(1);
    // The check comes after adding: a day past the last day of year 9999 falls in year 10000.
    if (next.year() > 9999)
        return std::nullopt;
    return next;
}

QString time(const QTime &time)
{
    // The hour is not padded, so five past nine reads "9:05:00".
    return time.isValid() ? time.toString(QStringLiteral("H:mm:ss")) : QString();
}

QString dateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return ValueText::dateTime(dateTime.date(), dateTime.time());
}

QString dateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return QString();
    // A time of midnight writes the date alone.
    if (time == QTime(0, 0))
        return ValueText::date(date);
    return ValueText::date(date) + QLatin1Char(' ') + ValueText::time(time);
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
        // A bool is written as "True" or "False", unlike QVariant's own lower-case text.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

bool isNumberText(QStringView text)
{
    const auto blank = [](QChar c) {
        // A blank is a space, or any code from tab through carriage return: tab, line feed,
        // vertical tab, form feed, return.
        return c == u' ' || (c.unicode() >= u'\t' && c.unicode() <= u'\r');
    };
    const auto digits = [&text](qsizetype *at) {
        const qsizetype from = *at;
        while (*at < text.size() && text.at(*at).unicode() >= u'0' &&
               text.at(*at).unicode() <= u'9')
            ++*at;
        return *at - from;
    };
    qsizetype at = 0;
    while (at < text.size() && blank(text.at(at)))
        ++at;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        ++at;
    // Digits on both sides of the point count together, so "5." and ".5" pass, but a lone "." does
    // not.
    qsizetype mantissa = digits(&at);
    if (at < text.size() && text.at(at) == u'.') {
        ++at;
        mantissa += digits(&at);
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text.at(at) == u'e' || text.at(at) == u'E')) {
        ++at;
        if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
            ++at;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" fail.
        if (digits(&at) == 0)
            return false;
    }
    while (at < text.size() && blank(text.at(at)))
        ++at;
    // Any text left over fails the check, as "1,000" and "0x10" do.
    return at == text.size();
}

double toNumber(const QString &text, bool *ok)
{
    if (!isNumberText(text)) {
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
    // The form is a four-digit year, a one- or two-digit month and day, and then an optional time
    // after a space or "T", with optional seconds. Blanks around the text are allowed.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    *ok = false;
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Without a time the value is midnight. Missing seconds capture as empty and convert to 0.
    const QTime t = m.captured(4).isEmpty() ? QTime(0, 0)
                                            : QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                                    m.captured(6).toInt());
    // Parts out of range, such as month 13 or hour 25, pass the pattern but are rejected here.
    if (!d.isValid() || !t.isValid())
        return {};
    *ok = true;
    return QDateTime(d, t);
}

} // namespace ValueText
