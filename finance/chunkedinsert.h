#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class Statement;

// Inserts many rows of one table to a statement: a build writes thousands of rows, and one
// statement per row costs more than reading everything they come from. The rows go out in the
// largest chunks first and the rest in halves, so that a handful of statement texts serve every
// count.
class ChunkedInsert
{
public:
    // Binds the values of row `row` in the order of the columns, the first at `position`.
    using BindRow = std::function<void(Statement &insert, int position, size_t row)>;

    ChunkedInsert(Connection &connection, const QString &table, const QStringList &columns);
    ~ChunkedInsert();

    // Writes rows 0 to count - 1; throws DbError.
    void write(size_t count, const BindRow &bindRow);

private:
    Statement &statementFor(size_t sizeIndex);

    Connection &m_connection;
    QString m_table;
    QStringList m_columns;
    std::vector<std::unique_ptr<Statement>> m_statements; // by chunk size, largest first
};
