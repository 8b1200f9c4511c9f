#pragma once

#include "statementside.h"

#include "platform/text/decimalsum.h"
#include "platform/text/money.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <compare>
#include <map>
#include <utility>

// A date-time of the statements as the server stores it: ordered, and split into days, without
// a time zone to look up. An invalid date is none.
struct StatementTime
{
    QDate date;
    QTime time;

    static StatementTime of(const QDateTime &value) { return {value.date(), value.time()}; }
    static StatementTime dayStart(const QDate &date) { return {date, QTime(0, 0)}; }
    // The last moment of the day that a stored value can hold: a range ending on a day takes in
    // that day's rows of any time of day.
    static StatementTime dayEnd(const QDate &date) { return {date, QTime(23, 59, 59, 999)}; }
    // The end of a period as rows are compared with it: an end given as a day is that day whole.
    static StatementTime periodEnd(const QDateTime &end)
    {
        return end.time() == QTime(0, 0) ? dayEnd(end.date()) : of(end);
    }

    bool isValid() const { return date.isValid(); }
    friend bool operator==(const StatementTime &, const StatementTime &) = default;
    friend std::strong_ordering operator<=>(const StatementTime &a, const StatementTime &b)
    {
        if (a.date != b.date)
            return a.date.toJulianDay() <=> b.date.toJulianDay();
        return a.time.msecsSinceStartOfDay() <=> b.time.msecsSinceStartOfDay();
    }
};

// The part of a calendar month that lies in a statement's period, both ends included: the rows
// a month's subtotal counts.
struct StatementMonth
{
    StatementTime first;
    StatementTime last;

    // The month of `day` within the period from `start` to `end` (a period end as periodEnd()
    // gives it). No day stands for 30 December 1899, whose month lies before any period, so
    // that a statement without lines has a subtotal over nothing that starts at the start.
    static StatementMonth of(const QDate &day, const StatementTime &start,
                             const StatementTime &end);

    bool contains(const StatementTime &t) const { return t.isValid() && first <= t && t <= last; }
};

// A month's subtotal: what its documents sold, each document counted in cents of its lines of
// the month added by their decimal values (as its stored total is), and what its ledger rows
// received, each in cents. The build and a changed line work it out alike.
class MonthSubtotal
{
public:
    explicit MonthSubtotal(const StatementMonth &month) : m_month(month) {}

    void addSold(const StatementTime &date, const QString &number, bool isReturn, double amount)
    {
        if (m_month.contains(date))
            m_sold[{number, isReturn}].add(amount);
    }
    void addReceived(const StatementTime &date, double amount)
    {
        if (m_month.contains(date))
            m_received += Money::cents(amount);
    }
    qint64 soldCents() const
    {
        qint64 sold = 0;
        for (const auto &[document, lines] : m_sold)
            sold += lines.cents();
        return sold;
    }
    qint64 receivedCents() const { return m_received; }
    double sold() const { return Money::amount(soldCents()); }
    double received() const { return Money::amount(m_received); }

private:
    StatementMonth m_month;
    std::map<std::pair<QString, bool>, DecimalSum> m_sold; // by document number, returns apart
    qint64 m_received = 0;
};
