#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The program's own text forms of numbers and dates, whatever the desktop's locale:
// numbers with at most 15 significant digits, no trailing zeros and no separators ("0" for
// zero); dates "yyyy-MM-dd", times "H:mm:ss".
namespace ValueText {

QString number(double value);
QString date(const QDate &date);
QString dateTime(const QDateTime &dateTime);            // the time only when it is not midnight
QString dateTime(const QDate &date, const QTime &time); // the same for a stored date-time
// "yyyy-MM-dd HH:mm:ss", the one form SQLite files hold date-times in, so they compare as text.
QString storedDateTime(const QDate &date, const QTime &time);
// Where a range that takes the whole of `date` stops: the start of the next day. None after
// 9999-12-31, whose next day that form cannot hold and before which every stored row lies.
std::optional<QDate> dayAfter(const QDate &date);
QString time(const QTime &time);
QString of(const QVariant &value); // any stored value as the operator sees it

// A number as the program writes one: blanks, a sign, digits with a decimal point, an
// exponent, blanks; told in one pass over the text, whatever its length.
bool isNumberText(QStringView text);
// Strict readers: ok is false when the text is not such a number or date.
double toNumber(const QString &text, bool *ok);
QDate toDate(const QString &text, bool *ok);
QDateTime toDateTime(const QString &text, bool *ok);

} // namespace ValueText
