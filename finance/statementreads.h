#pragma once

#include "statementside.h"
#include "statementtime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

class Connection;

// A document or return line of a statement's period, as stored.
struct StatementSourceLine
{
    StatementTime drq;
    QString number;
    QString spmc, xhgg, dw;
    std::optional<double> sl, dj, je;
    bool isReturn;
};

// A ledger row of the statement's kind in the period.
struct StatementSourceReceipt
{
    StatementTime djrq;
    double hkje;
    QString zy;
};

// What the server holds for one party's statement.
struct StatementSource
{
    double sales = 0;    // documents before the period less returns before it, each sum in cents
    double received = 0; // ledger rows of the kind before the period, in cents
    std::vector<StatementSourceLine> lines;       // of the period by date, documents first
    std::vector<StatementSourceReceipt> receipts; // of the period by ledger number
};

// By party code; a node map, so that a party's source stays where it is while others are added.
using StatementSources = std::unordered_map<QString, StatementSource>;

// Reads what statements are built from in the same few statements whatever the number of
// parties: for one party the rows of its code, for every party those of each code in the party
// table, matched by the server as a party's own reads match them.
class StatementReads
{
public:
    // The statements in the order they run: the sums before the period, the document lines, the
    // return lines and the ledger rows of the period. Parameters: :khbh (one party only), :rq0
    // and :rq1 (the period's ends) and :bz (the ledger kind).
    static QStringList sql(const StatementSide &side, bool allParties);

    // Throw DbError.
    static StatementSource readOne(Connection &server, const StatementSide &side,
                                   const QString &code, const QDateTime &start,
                                   const QDateTime &until);
    // Under each party's code as the party table holds it; a party without rows is missing.
    static StatementSources readAll(Connection &server, const StatementSide &side,
                                    const QDateTime &start, const QDateTime &until);
};
