#pragma once

#include "statementtime.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class Statement;

// Writes statement lines into x_cwmxb in the order they are added, many rows to a statement:
// a build writes a few hundred rows per party, and one statement per row costs more than
// reading everything the rows come from.
class StatementLineWriter
{
public:
    static constexpr int PartyValues = 4; // khbh,khmc,ksrq,jsrq
    static constexpr int Columns = 13;
    // The columns after the party's, in the order written; a number without a value is null.
    struct Row
    {
        StatementTime drq;
        QString strdrq;
        QString djh;
        QString spmc;
        QString xhgg;
        QString dw;
        std::optional<double> sl;
        std::optional<double> dj;
        std::optional<double> je;
        std::optional<double> yfkje;
        std::optional<double> qkje;
        QString bzsm;
        StatementTime pxdrq;
    };

    explicit StatementLineWriter(Connection &local);
    ~StatementLineWriter();

    // The party (khbh, khmc) and period (ksrq, jsrq) of the rows added from now on, bound once
    // per statement instead of once per row; the rows of the previous party are written first.
    void setParty(const QString &code, const QString &name, const QDateTime &start,
                  const QDateTime &end);
    void add(Row row);
    // Writes the rows added since the last write; throws DbError.
    void flush();
    // Drops the rows not yet written.
    void clear();

private:
    Statement &statementFor(int sizeIndex);
    void bindParty(Statement &statement) const;

    Connection &m_local;
    std::array<QVariant, PartyValues> m_party;
    std::vector<Row> m_pending;
    std::vector<std::unique_ptr<Statement>> m_statements; // by chunk size, largest first
};
