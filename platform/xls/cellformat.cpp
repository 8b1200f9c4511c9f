/*
 * Classifies a number format as a number, date, time or date-time, either from a built-in format
 * id or by scanning the format's text, and renders a cell's number as text by that kind.
 * XlsFormatOf turns the format text into a kind and a zero-padding width. XlsCellText tries the
 * date rendering first and falls back to number text when moment finds no day in the workbook's
 * calendar. XlsInCalendar makes the same moment check, so a caller can tell that fallback from a
 * plain number.
 */
#include "cellformat.h"

#include "platform/db/valuetext.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

XlsFormatKind XlsBuiltInFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) ||
        id == 57 || id == 58)
        return XlsFormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 ||
        id == 56)
        return XlsFormatKind::Time;
    return id == 22 ? XlsFormatKind::DateTime : XlsFormatKind::Number;
}

XlsFormatKind XlsFormatTextKind(const QString &format)
{
    bool date = false;
    bool time = false;
    bool month = false;
    // Only the first section counts; quoted texts, escaped characters and colours or locales
    // in brackets show no part of a date.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i).toLower();
        if (c == u';') {
            break;
        } else if (c == u'"') {
            i = format.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The next character is literal, or is the padding or fill character, so it is skipped
            // and cannot count as a date letter.
            ++i;
        } else if (c == u'[') {
            const qsizetype end = format.indexOf(u']', i + 1);
            if (end < 0)
                break;
            // Elapsed-time brackets such as [h], [mm] or [ss] mark a time; other brackets, such as
            // colours or locales, are skipped whole.
            time = time || QStringLiteral("hms").contains(format.at(i + 1).toLower());
            i = end;
        } else if (QStringView(format).mid(i, 5).compare(QLatin1String("AM/PM"),
                                                         Qt::CaseInsensitive) == 0 ||
                   QStringView(format).mid(i, 3).compare(QLatin1String("A/P"),
                                                         Qt::CaseInsensitive) == 0) {
            time = true;
            // With the loop's own ++i, "A/P" skips 3 characters and "AM/PM" skips 5, so their 'a',
            // 'm' and 'p' never set a flag.
            i += c == u'a' && format.at(i + 1) == u'/' ? 2 : 4;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    // 'm' means month only when no h or s appears in the section: "yyyy-mm" or "mmm" is a Date,
    // while "mm:ss" is a Time.
    date = date || (month && !time);
    if (date && time)
        return XlsFormatKind::DateTime;
    if (date)
        return XlsFormatKind::Date;
    return time ? XlsFormatKind::Time : XlsFormatKind::Number;
}

XlsFormat XlsFormatOf(const QString &format)
{
    // "0000" gives a padding width of 4; "00.0" or "" gives 0.
    const bool zeros = !format.isEmpty() && std::all_of(format.cbegin(), format.cend(),
                                                        [](QChar c) { return c == u'0'; });
    return {XlsFormatTextKind(format), zeros ? int(format.size()) : 0};
}

namespace {

QString numberText(double value, int zeroPadding)
{
    // Never empty: a cell holding no number must not read as an empty one.
    if (std::isnan(value))
        return QStringLiteral("nan");
    // Only integral values below 1e21 in magnitude are written out with every digit.
    if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e21)
        return ValueText::number(value);
    QString digits = QString::number(value, 'f', 0);
    // Negative numbers are never padded: 42 with "0000" shows as "0042", but -42 stays "-42".
    if (value >= 0)
        digits = digits.rightJustified(zeroPadding, QLatin1Char('0'));
    // A negative zero prints as "-0" and is shown as "0".
    return digits == QLatin1String("-0") ? QStringLiteral("0") : digits;
}

// A day number counted from the workbook's first day (1900, or 1904) as the moment it names,
// to the second; nothing before that first day or after 9999-12-31, where a workbook's
// calendar ends.
std::optional<std::pair<QDate, QTime>> moment(double serial, bool from1904)
{
    // Written as a negation so that NaN is rejected too; the 4e6 bound keeps serial * 86400 well
    // within qint64.
    if (!(serial >= 0 && serial < 4e6))
        return std::nullopt;
    // Rounds to the nearest second, so 0.999999999 becomes 86400 seconds, midnight of day 1.
    const qint64 seconds = std::llround(serial * 86400);
    const qint64 days = seconds / 86400;
    // Day 60 of the 1900 count is a 29 February that never was.
    const QDate first =
        from1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate date = first.addDays(days);
    if (date > QDate(9999, 12, 31))
        return std::nullopt;
    return std::pair(date, QTime(0, 0).addSecs(int(seconds % 86400)));
}

QString dateText(double serial, XlsFormatKind kind, bool from1904)
{
    const auto at = moment(serial, from1904);
    if (!at)
        return {};
    const QString date = at->first.toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = at->second.toString(QStringLiteral("HH:mm:ss"));
    switch (kind) {
    case XlsFormatKind::Date:
        return date;
    case XlsFormatKind::Time:
        return time;
    case XlsFormatKind::DateTime:
        return date + QLatin1Char(' ') + time;
    case XlsFormatKind::Number:
        break;
    }
    // An empty result makes XlsCellText show the value as a number.
    return {};
}

} // namespace

bool XlsInCalendar(double value, const XlsFormat &format)
{
    return format.kind == XlsFormatKind::Number || moment(value, format.from1904).has_value();
}

QString XlsCellText(double value, const XlsFormat &format)
{
    if (format.kind != XlsFormatKind::Number) {
        if (const QString date = dateText(value, format.kind, format.from1904); !date.isEmpty())
            return date;
    }
    return numberText(value, format.zeroPadding);
}
