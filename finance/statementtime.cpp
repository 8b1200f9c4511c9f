/*
 * Clips a day's calendar month to a statement period, so a month's subtotal counts only rows lying
 * both in that month and in the period.
 */
#include "statementtime.h"

StatementMonth StatementMonth::of(const QDate &day, const StatementTime &start,
                                  const StatementTime &end)
{
    const QDate d = day.isValid() ? day : QDate(1899, 12, 30);
    StatementMonth month{StatementTime::dayStart(QDate(d.year(), d.month(), 1)),
                         StatementTime::dayEnd(QDate(d.year(), d.month(), d.daysInMonth()))};
    if (start >= month.first)
        month.first = start;
    if (end < month.last)
        month.last = end;
    return month;
}
