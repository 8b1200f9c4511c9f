#pragma once

#include <QDate>
#include <QString>

// The numbers and dates the program stores, whatever road they come by (a box, a grid cell,
// a workbook, a save): a quantity, price or amount is finite and below 10^12 in magnitude, a
// date's year lies in 1900-2999. Anything else is refused before it is written, never read
// as 0: an infinity would poison every later sum on the server.
namespace ValueRange {

bool isNumber(double value);
bool isDate(const QDate &date);

enum class Read { Ok, NotNumber, OutOfRange };
// A typed or imported number in the program's own form. -0 reads as 0.
Read readNumber(const QString &text, double *value);

// The same, giving the operator's message for `what`, or "" when `value` was read.
QString readNumber(const QString &text, const QString &what, double *value);

// The operator's messages, naming the box, the column or the cell.
QString notNumber(const QString &what);
QString numberRefused(const QString &what);
QString dateRefused(const QString &what);

// The message for `value` under `what`, or "" when it may be stored.
QString checkNumber(double value, const QString &what);
QString checkDate(const QDate &date, const QString &what);

} // namespace ValueRange
