#include "statement.h"

#include "connection.h"
#include "dberror.h"
#include "preparedstatements.h"
#include "rowsource.h"

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql), m_values(connection.dialect())
{
    PreparedStatements::numberPlaceholders(sql, &m_names);
    m_values.resize(m_names.size());
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    if (m_positions.isEmpty())
        for (qsizetype i = 0; i < m_names.size(); ++i)
            m_positions.insert(m_names.at(i), static_cast<int>(i));
    const int position = m_positions.value(
        name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1).toString() : name, -1);
    if (position >= 0)
        m_values.set(position, value);
    return *this;
}

Statement &Statement::bind(int position, const QVariant &value)
{
    if (position < 0 || position >= m_names.size())
        throw DbError(QStringLiteral("没有第 %1 个参数").arg(position));
    m_values.set(position, value);
    return *this;
}

int Statement::exec()
{
    m_columns.clear();
    m_row = -1;
    const auto source = RowSource::run(m_connection, m_sql, m_names, m_values);
    const QStringList names = source->columnNames();
    for (int c = 0; c < names.size(); ++c)
        m_columns.insert(names.at(c).toLower(), c);
    m_rows.reset(static_cast<int>(names.size()));
    while (source->next())
        source->store(m_rows, m_rows.appendRow());
    return names.isEmpty() ? static_cast<int>(source->rowsAffected()) : 0;
}

bool Statement::next()
{
    if (m_row >= m_rows.rows())
        return false;
    return ++m_row < m_rows.rows();
}

int Statement::columnIndex(const QString &column) const
{
    const int index = m_columns.value(column.toLower(), -1);
    if (index < 0 || m_row < 0 || m_row >= m_rows.rows())
        throw DbError(QStringLiteral("没有字段 %1").arg(column));
    return index;
}

QVariant Statement::value(const QString &column) const
{
    return m_rows.get(m_row, columnIndex(column));
}

double Statement::number(const QString &column) const
{
    const int c = columnIndex(column);
    double n = 0;
    if (m_rows.number(m_row, c, &n))
        return n;
    return m_rows.get(m_row, c).toDouble();
}

QString Statement::text(const QString &column) const
{
    const int c = columnIndex(column);
    QString t;
    if (m_rows.text(m_row, c, &t))
        return t;
    return m_rows.get(m_row, c).toString();
}

QVariant Statement::scalar()
{
    exec();
    return m_rows.rows() > 0 && m_rows.columns() > 0 ? m_rows.get(0, 0) : QVariant();
}
