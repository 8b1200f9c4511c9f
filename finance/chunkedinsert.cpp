/*
 * Writes a known number of rows with multi-row insert statements. Each chunk size gets its own
 * statement, built on first use and kept for the object's lifetime. The caller's callback binds
 * each row, and it is given that row's parameter offset within the chunk.
 */
#include "chunkedinsert.h"

#include "platform/db/statement.h"

namespace {

// The sizes end at 1, so any count is covered. For example, 100 rows go out as 64 + 32 + 4 using
// three statements, each run once.
constexpr int ChunkSizes[] = {64, 32, 16, 8, 4, 2, 1};

} // namespace

ChunkedInsert::ChunkedInsert(Connection &connection, const QString &table,
                             const QStringList &columns)
    : m_connection(connection), m_table(table), m_columns(columns),
      m_statements(std::size(ChunkSizes))
{}

ChunkedInsert::~ChunkedInsert() = default;

// Parameters are named by column and row, such as :a0, :b0, :a1, :b1. Their order in the text
// therefore matches the positions the callback is given.
Statement &ChunkedInsert::statementFor(size_t sizeIndex)
{
    std::unique_ptr<Statement> &statement = m_statements[sizeIndex];
    if (!statement) {
        // Each value has a name of its own, so that positions follow the rows.
        QStringList values;
        for (int r = 0; r < ChunkSizes[sizeIndex]; ++r) {
            QStringList marks;
            for (const QString &column : std::as_const(m_columns))
                marks << QLatin1Char(':') + column + QString::number(r);
            values << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        statement = std::make_unique<Statement>(
            m_connection,
            QStringLiteral("insert into %1(%2) values%3")
                .arg(m_table, m_columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    }
    return *statement;
}

void ChunkedInsert::write(size_t count, const BindRow &bindRow)
{
    const auto columns = static_cast<int>(m_columns.size());
    size_t first = 0;
    for (size_t s = 0; s < std::size(ChunkSizes); ++s) {
        const auto size = static_cast<size_t>(ChunkSizes[s]);
        while (count - first >= size) {
            Statement &insert = statementFor(s);
            // The position is r times the number of columns, so with 3 columns the third row of a
            // chunk starts at 6.
            for (size_t r = 0; r < size; ++r)
                bindRow(insert, static_cast<int>(r) * columns, first + r);
            insert.exec();
            first += size;
        }
    }
}
