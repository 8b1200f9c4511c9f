#pragma once

#include "chunkedinsert.h"
#include "statementtime.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Connection;

// Writes statement lines into x_cwmxb in the order they are added, many rows to a statement,
// those of several parties in one.
class StatementLineWriter
{
public:
    // The columns after the party's (khbh, khmc, ksrq, jsrq), in the order written; a number
    // without a value is null.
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

    // The party (khbh, khmc) and period (ksrq, jsrq) of the rows added from now on.
    void setParty(const QString &code, const QString &name, const QDateTime &start,
                  const QDateTime &end);
    void add(Row row);
    // Writes the rows added since the last write; throws DbError.
    void flush();
    // Drops the rows not yet written.
    void clear();

private:
    struct Party
    {
        QString code;
        QString name;
        StatementTime start;
        StatementTime end;
    };

    ChunkedInsert m_insert;
    std::vector<Party> m_parties; // of the rows not written yet, the current one last
    std::vector<std::pair<size_t, Row>> m_pending; // by party
};
