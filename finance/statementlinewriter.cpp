#include "statementlinewriter.h"

#include "platform/db/statement.h"

#include <QStringList>

namespace {

const char *const PartyColumns[StatementLineWriter::PartyValues] = {"khbh", "khmc", "ksrq", "jsrq"};
const char *const ColumnNames[StatementLineWriter::Columns] = {
    "drq", "strdrq", "djh",   "spmc", "xhgg", "dw",   "sl",
    "dj",  "je",     "yfkje", "qkje", "bzsm", "pxdrq"};

// Rows per statement: a party's rows go out in the largest chunks first, the rest in halves,
// so a handful of statement texts serve every count.
constexpr int ChunkSizes[] = {32, 16, 8, 4, 2, 1};

// Positions follow the first occurrence of each name: the party's values, then row by row.
int position(size_t r, int c)
{
    return StatementLineWriter::PartyValues + static_cast<int>(r) * StatementLineWriter::Columns +
           c;
}

void bindDateTime(Statement &insert, int at, const StatementTime &value)
{
    insert.bindDateTime(at, value.date, value.time);
}

void bindNumber(Statement &insert, int at, const std::optional<double> &value)
{
    if (value)
        insert.bindNumber(at, *value);
    else
        insert.bindNull(at);
}

// The row's values in the order of ColumnNames.
void bindRow(Statement &insert, size_t r, const StatementLineWriter::Row &row)
{
    bindDateTime(insert, position(r, 0), row.drq);
    insert.bindText(position(r, 1), row.strdrq)
        .bindText(position(r, 2), row.djh)
        .bindText(position(r, 3), row.spmc)
        .bindText(position(r, 4), row.xhgg)
        .bindText(position(r, 5), row.dw);
    bindNumber(insert, position(r, 6), row.sl);
    bindNumber(insert, position(r, 7), row.dj);
    bindNumber(insert, position(r, 8), row.je);
    bindNumber(insert, position(r, 9), row.yfkje);
    bindNumber(insert, position(r, 10), row.qkje);
    insert.bindText(position(r, 11), row.bzsm);
    bindDateTime(insert, position(r, 12), row.pxdrq);
}

// Every row of a chunk names the same party parameters, which the statement takes once.
QString insertSql(int rows)
{
    QStringList columns;
    QStringList partyMarks;
    for (const char *column : PartyColumns) {
        columns << QString::fromLatin1(column);
        partyMarks << QLatin1Char(':') + QString::fromLatin1(column);
    }
    for (const char *column : ColumnNames)
        columns << QString::fromLatin1(column);
    QStringList values;
    for (int r = 0; r < rows; ++r) {
        QStringList marks = partyMarks;
        for (int c = 0; c < StatementLineWriter::Columns; ++c)
            marks << QLatin1Char(':') + QLatin1String(ColumnNames[c]) + QString::number(r);
        values << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("insert into x_cwmxb(") + columns.join(QLatin1Char(',')) +
           QStringLiteral(") values") + values.join(QLatin1Char(','));
}

} // namespace

StatementLineWriter::StatementLineWriter(Connection &local)
    : m_local(local), m_statements(std::size(ChunkSizes))
{}

StatementLineWriter::~StatementLineWriter() = default;

void StatementLineWriter::setParty(const QString &code, const QString &name, const QDateTime &start,
                                   const QDateTime &end)
{
    flush();
    m_party = {code, name, start, end};
    for (const std::unique_ptr<Statement> &statement : m_statements)
        if (statement)
            bindParty(*statement);
}

void StatementLineWriter::bindParty(Statement &statement) const
{
    for (size_t i = 0; i < m_party.size(); ++i)
        statement.bind(static_cast<int>(i), m_party[i]);
}

void StatementLineWriter::add(Row row)
{
    m_pending.push_back(std::move(row));
}

void StatementLineWriter::clear()
{
    m_pending.clear();
}

Statement &StatementLineWriter::statementFor(int sizeIndex)
{
    std::unique_ptr<Statement> &statement = m_statements[static_cast<size_t>(sizeIndex)];
    if (!statement) {
        statement = std::make_unique<Statement>(m_local, insertSql(ChunkSizes[sizeIndex]));
        bindParty(*statement);
    }
    return *statement;
}

void StatementLineWriter::flush()
{
    size_t first = 0;
    for (int s = 0; s < static_cast<int>(std::size(ChunkSizes)); ++s) {
        const auto size = static_cast<size_t>(ChunkSizes[s]);
        while (m_pending.size() - first >= size) {
            Statement &insert = statementFor(s);
            for (size_t r = 0; r < size; ++r)
                bindRow(insert, r, m_pending[first + r]);
            insert.exec();
            first += size;
        }
    }
    m_pending.clear();
}
