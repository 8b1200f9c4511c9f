#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

class Connection;
class Statement;

// Writes statement lines into x_cwmxb in the order they are added, many rows to a statement:
// a build writes a few hundred rows per party, and one statement per row costs more than
// reading everything the rows come from.
class StatementLineWriter
{
public:
    static constexpr int Columns = 17;
    // The values of khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,bzsm,ksrq,jsrq,pxdrq.
    using Row = std::array<QVariant, Columns>;

    explicit StatementLineWriter(Connection &local);
    ~StatementLineWriter();

    void add(Row row);
    // Writes the rows added since the last write; throws DbError.
    void flush();
    // Drops the rows not yet written.
    void clear();

private:
    Statement &statementFor(int sizeIndex);

    Connection &m_local;
    std::vector<Row> m_pending;
    std::vector<std::unique_ptr<Statement>> m_statements; // by chunk size, largest first
};
