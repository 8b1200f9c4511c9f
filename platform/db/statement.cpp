/*
 * Runs one SQL text repeatedly with bound values and keeps each run's rows in memory. The
 * constructor takes the placeholder names from PreparedStatements, in position order, and the bind
 * calls fill ParameterValues by position. exec() takes the RowSource that send() started, or runs
 * one now. It then copies every row into the RowStore and maps column names to positions. next()
 * and the readers walk those stored rows, so the connection is free between runs. A send() is
 * meant to be followed by an exec(), which returns what the sent run produced.
 */
#include "statement.h"

#include "connection.h"
#include "dberror.h"
#include "preparedstatements.h"
#include "rowsource.h"

#include <cmath>

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_values(connection.dialect())
{
    // Positions follow the order in which names first occur, and m_values gets one slot per
    // distinct name.
    PreparedStatements::placeholderNames(sql, &m_names);
    m_values.resize(m_names.size());
}

Statement::~Statement() = default;

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    // The name map is built only once, on the first bind by name, so statements bound only by
    // position never build it.
    if (m_positions.isEmpty())
        for (qsizetype i = 0; i < m_names.size(); ++i)
            m_positions.insert(m_names.at(i), static_cast<int>(i));
    // A leading colon is dropped, so "spbh" and ":spbh" bind alike. An unknown name gives -1 and
    // the value is ignored.
    const int position = m_positions.value(
        name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1).toString() : name, -1);
    if (position >= 0)
        m_values.set(position, value);
    return *this;
}

void Statement::refusePosition(int position)
{
    throw DbError(QStringLiteral("没有第 %1 个参数").arg(position));
}

Statement &Statement::bind(int position, const QVariant &value)
{
    checkPosition(position);
    m_values.set(position, value);
    return *this;
}

Statement &Statement::bindNull(int position)
{
    checkPosition(position);
    m_values.setNull(position);
    return *this;
}

Statement &Statement::bindNumber(int position, double value)
{
    checkPosition(position);
    m_values.setDouble(position, value);
    return *this;
}

Statement &Statement::bindText(int position, QStringView text)
{
    checkPosition(position);
    m_values.setText(position, text);
    return *this;
}

Statement &Statement::bindDateTime(int position, const QDate &date, const QTime &time)
{
    checkPosition(position);
    m_values.setDateTime(position, date, time);
    return *this;
}

Statement &Statement::keepColumns(const QStringList &names)
{
    m_kept.clear();
    for (const QString &name : names)
        m_kept << name.toLower();
    m_columnNames.clear();
    return *this;
}

void Statement::send()
{
    // Whatever was sent before and not taken is dropped first: the connection runs one at once.
    m_sent.reset();
    // A count left by an earlier send() that ran at once is dropped as well.
    m_ran.reset();
    m_sent = RowSource::send(m_connection, m_sql, m_names, m_values);
    // When nothing is sent ahead, the statement runs now and its count waits in m_ran for the next
    // exec().
    if (!m_sent)
        m_ran = exec();
}

int Statement::exec()
{
    // A run already done inside send() is reported once without running again, since its rows are
    // already in m_rows.
    if (m_ran) {
        const int affected = *m_ran;
        m_ran.reset();
        return affected;
    }
    // Rewinds, so the first next() lands on row 0.
    m_row = -1;
    const std::unique_ptr<RowSource> source =
        m_sent ? std::move(m_sent) : RowSource::run(m_connection, m_sql, m_names, m_values);
    source->receive();
    const QStringList names = source->columnNames();
    // A statement run again returns the same columns: they are looked up once.
    if (names != m_columnNames) {
        m_columns.clear();
        m_selected.clear();
        for (int c = 0; c < names.size(); ++c)
            m_columns.insert(names.at(c).toLower(), c);
        // With kept names, m_selected takes each kept name's source column (column() throws for a
        // missing one), and m_columns is then rebuilt over kept positions. Keeping {kcsl, spbh} of
        // (spbh, mc, kcsl) gives m_selected {2, 0}, with kcsl at 0 and spbh at 1.
        if (!names.isEmpty() && !m_kept.isEmpty()) {
            for (const QString &name : std::as_const(m_kept))
                m_selected.push_back(column(name));
            m_columns.clear();
            for (int k = 0; k < m_kept.size(); ++k)
                m_columns.insert(m_kept.at(k), k);
        }
        m_columnNames = names;
    }
    if (!m_selected.empty())
        source->select(m_selected);
    // The store has as many columns as are kept, or as many as the rows have when none are kept.
    m_rows.reset(static_cast<int>(m_selected.empty() ? names.size() : m_selected.size()));
    while (source->next())
        source->store(m_rows, m_rows.appendRow());
    // A statement that returns columns reports 0. Only a statement without columns reports the
    // affected rows.
    return names.isEmpty() ? static_cast<int>(source->rowsAffected()) : 0;
}

bool Statement::next()
{
    // Past the end, next() keeps returning false and m_row stops moving.
    if (m_row >= m_rows.rows())
        return false;
    return ++m_row < m_rows.rows();
}

int Statement::column(const QString &name) const
{
    const int index = m_columns.value(name.toLower(), -1);
    if (index < 0)
        throw DbError(QStringLiteral("没有字段 %1").arg(name));
    return index;
}

void Statement::checkCell(int column) const
{
    // Reads by name and by position both pass through here, so reading before the first next() or
    // after the last row throws.
    if (m_row < 0 || m_row >= m_rows.rows())
        throw DbError(QStringLiteral("没有当前行"));
    if (column < 0 || column >= m_rows.columns())
        throw DbError(QStringLiteral("没有第 %1 个字段").arg(column));
}

QVariant Statement::value(const QString &column) const
{
    const int c = this->column(column);
    checkCell(c);
    return m_rows.get(m_row, c);
}

double Statement::number(const QString &column) const
{
    return number(this->column(column));
}

QString Statement::text(const QString &column) const
{
    return text(this->column(column));
}

bool Statement::isNull(int column) const
{
    checkCell(column);
    return m_rows.isNull(m_row, column);
}

double Statement::number(int column) const
{
    checkCell(column);
    double n = 0;
    if (m_rows.number(m_row, column, &n))
        return n;
    // This conversion is used when the store does not hand the cell over as a number. A null value
    // converts to 0.
    return m_rows.get(m_row, column).toDouble();
}

qint64 Statement::integer(int column) const
{
    // Rounds halves away from zero: 2.5 gives 3, and -2.5 gives -3.
    return std::llround(number(column));
}

QString Statement::text(int column) const
{
    checkCell(column);
    QString t;
    if (m_rows.text(m_row, column, &t))
        return t;
    return m_rows.get(m_row, column).toString();
}

void Statement::dateTime(int column, QDate *date, QTime *time) const
{
    checkCell(column);
    if (m_rows.dateTime(m_row, column, date, time))
        return;
    const QDateTime value = m_rows.get(m_row, column).toDateTime();
    *date = value.date();
    *time = value.isValid() ? value.time() : QTime();
}

QVariant Statement::scalar()
{
    // exec() runs the statement again on each call, and its count is dropped.
    exec();
    return m_rows.rows() > 0 && m_rows.columns() > 0 ? m_rows.get(0, 0) : QVariant();
}
