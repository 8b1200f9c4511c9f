/*
 * Collects statement rows, each with the index of the party it belongs to, and writes them through
 * one ChunkedInsert into x_cwmxb when WriteAt rows are waiting or when flush is called. setParty
 * must come before the first add, because each added row takes the party set last.
 */
#include "statementlinewriter.h"

#include "platform/db/statement.h"

namespace {

// Enough rows for the largest chunks, few enough to keep them small in memory.
constexpr size_t WriteAt = 1024;

// A number without a value is bound as null.
void bindNumber(Statement &insert, int at, const std::optional<double> &value)
{
    if (value)
        insert.bindNumber(at, *value);
    else
        insert.bindNull(at);
}

} // namespace

// The column order must match the bind offsets in flush, from at for khbh to at + 16 for pxdrq.
StatementLineWriter::StatementLineWriter(Connection &local)
    : m_insert(local, QStringLiteral("x_cwmxb"),
               {QStringLiteral("khbh"), QStringLiteral("khmc"), QStringLiteral("ksrq"),
                QStringLiteral("jsrq"), QStringLiteral("drq"), QStringLiteral("strdrq"),
                QStringLiteral("djh"), QStringLiteral("spmc"), QStringLiteral("xhgg"),
                QStringLiteral("dw"), QStringLiteral("sl"), QStringLiteral("dj"),
                QStringLiteral("je"), QStringLiteral("yfkje"), QStringLiteral("qkje"),
                QStringLiteral("bzsm"), QStringLiteral("pxdrq")})
{}

void StatementLineWriter::setParty(const QString &code, const QString &name, const QDateTime &start,
                                   const QDateTime &end)
{
    m_parties.push_back({code, name, StatementTime::of(start), StatementTime::of(end)});
}

void StatementLineWriter::add(Row row)
{
    // The row keeps the index of the current party, so rows of several parties can share one
    // write.
    m_pending.emplace_back(m_parties.size() - 1, std::move(row));
    if (m_pending.size() >= WriteAt)
        flush();
}

void StatementLineWriter::clear()
{
    m_pending.clear();
}

void StatementLineWriter::flush()
{
    // at is the first parameter of row r in the chunk's statement.
    m_insert.write(m_pending.size(), [this](Statement &insert, int at, size_t r) {
        const auto &[partyIndex, row] = m_pending[r];
        const Party &party = m_parties[partyIndex];
        insert.bindText(at, party.code).bindText(at + 1, party.name);
        insert.bindDateTime(at + 2, party.start.date, party.start.time)
            .bindDateTime(at + 3, party.end.date, party.end.time)
            .bindDateTime(at + 4, row.drq.date, row.drq.time)
            .bindText(at + 5, row.strdrq)
            .bindText(at + 6, row.djh)
            .bindText(at + 7, row.spmc)
            .bindText(at + 8, row.xhgg)
            .bindText(at + 9, row.dw);
        bindNumber(insert, at + 10, row.sl);
        bindNumber(insert, at + 11, row.dj);
        bindNumber(insert, at + 12, row.je);
        bindNumber(insert, at + 13, row.yfkje);
        bindNumber(insert, at + 14, row.qkje);
        insert.bindText(at + 15, row.bzsm).bindDateTime(at + 16, row.pxdrq.date, row.pxdrq.time);
    });
    m_pending.clear();
    // Only the current party is kept, now at index 0, which rows added later take: pending parties
    // A, B, C become just C.
    if (!m_parties.empty())
        m_parties.erase(m_parties.begin(), m_parties.end() - 1);
}
