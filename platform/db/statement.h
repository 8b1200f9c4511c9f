#pragma once

#include "parametervalues.h"
#include "rowstore.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class RowSource;

// One statement of a series that runs many times on a connection (the lines of a document
// save), run through the connection's prepared statements: prepared once per connection and
// text, then bound and run again on each use, so a repeated statement costs one round trip.
// Values are bound and read in the program's own forms, as a Dataset does (a date-time is
// stored as given, whatever the zones of the workstation and the server).
//
//     Statement insert(connection, "insert into dd_kcb(spbh,kcsl) values(:spbh,:kcsl)");
//     insert.bind("spbh", code).bind("kcsl", 0).exec();
//     insert.bind(0, code).bind(1, 0).exec(); // the same by position
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();

    // Values stay bound for the next exec() until bound again; a value never bound is null.
    // A name the text does not hold is ignored.
    Statement &bind(const QString &name, const QVariant &value);
    // By position, counted from 0: each distinct ":name" takes the next position where it
    // first occurs in the text ("values(:a, :b, :a)": a is 0, b is 1), on both databases. The
    // cheaper way for statements bound many times: no name is looked up, and the value is
    // converted once, straight into the form the driver takes. Throws DbError when the text
    // has no such position.
    Statement &bind(int position, const QVariant &value);
    // The same for the values of statements bound many times, without a QVariant. A null
    // string is an empty text, as above; an invalid date is null.
    Statement &bindNull(int position);
    Statement &bindNumber(int position, double value);
    Statement &bindText(int position, QStringView text);
    Statement &bindDateTime(int position, const QDate &date, const QTime &time);
    int parameterCount() const { return static_cast<int>(m_names.size()); }
    // Of the rows of a select that returns more columns than its reader takes ("select *"),
    // only these are kept, in this order; every column when none are named. exec() throws
    // DbError for a column the rows lack.
    Statement &keepColumns(const QStringList &names);
    int exec(); // throws DbError; the rows a change affected
    // Starts the statement with the values bound now, so that the server works on it while
    // the program does other work; the next exec() takes its rows. The connection takes no
    // other statement until then. SQLite, which works inside the program, runs it at once.
    // Throws DbError.
    void send();

    // The rows of a select, after exec(); read whole, so the connection is free meanwhile.
    bool next();
    QVariant value(const QString &column) const;
    double number(const QString &column) const; // null reads 0
    QString text(const QString &column) const;
    // The position of a column of this run's rows, found once for reads of many rows by
    // position; throws DbError for a column the rows lack.
    int column(const QString &name) const;
    bool isNull(int column) const;
    double number(int column) const;  // null reads 0
    qint64 integer(int column) const; // null reads 0
    QString text(int column) const;
    // A date-time as stored, with no time zone looked up; an invalid date for null.
    void dateTime(int column, QDate *date, QTime *time) const;

    // The first column of the first row; null when there is none.
    QVariant scalar();

private:
    void checkPosition(int position) const
    {
        if (position < 0 || position >= m_names.size())
            refusePosition(position);
    }
    [[noreturn]] static void refusePosition(int position);
    void checkCell(int column) const;

    Connection &m_connection;
    QString m_sql;
    QStringList m_names;             // by position
    QHash<QString, int> m_positions; // by name, made on the first bind by name
    ParameterValues m_values;
    QStringList m_kept;            // lower-case names
    QStringList m_columnNames;     // of the last run's rows
    std::vector<int> m_selected;   // the kept columns among them
    QHash<QString, int> m_columns; // lower-case names
    RowStore m_rows;
    int m_row = -1;
    std::unique_ptr<RowSource> m_sent; // sent ahead, not received yet
    std::optional<int> m_ran;          // run ahead by send(): what exec() returns
};
