#pragma once

#include "chunkedinsert.h"
#include "statementlinewriter.h"
#include "statementreads.h"
#include "statementside.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class Dataset;

// The account period of a statement, both ends included, each at the start of its day.
struct StatementPeriod
{
    QDateTime start;
    QDateTime end;

    // The period the two date boxes hold; nothing and the reason when a box is empty, holds no
    // date, or the end lies before the start.
    static std::optional<StatementPeriod> read(const QString &start, const QString &end,
                                               QString *problem);
};

struct StatementParty
{
    QString code;
    QString name;
    QString contact;
    QString phone;
};

// Builds account-period statements from the server's documents, returns and ledger into the
// workstation's tables x_cwmxb (lines) and x_cwhzb (one summary per party). A build replaces
// whatever the tables held and is one local transaction: when it fails, the previous statement
// stays. The server is only read, in the same few statements for one party or for all of them;
// which ledger rows a build has placed is kept here.
class StatementBuild
{
public:
    StatementBuild(Side side, Connection &server, Connection &local, const QDate &today);
    ~StatementBuild();

    // Called with the bar's maximum (its minimum is 0) and position as the build goes on.
    std::function<void(int maximum, int position)> progress;

    // The statement of one party; contact and phone come from its master row. Throws DbError.
    void buildOne(const QString &code, const QString &name, const StatementPeriod &period);
    // The statements of every party of the side, in code order. Throws DbError.
    void buildAll(const StatementPeriod &period);

private:
    struct Summary
    {
        StatementParty party;
        double opening;
        double sold;
        double paid;
        double closing;
    };

    void setPeriod(const StatementPeriod &period);
    void emptyTables();
    void buildParty(const StatementParty &party, const StatementSource &source, bool allParties);
    void closeMonth(const StatementTime &d);
    // Where a batch of the party's receipts stands in the statement.
    enum class Receipts {
        OfMonth, // those of a month with lines: each under its own day
        Orphans, // those before the last month with lines, dated in months without lines:
                 // together, in date order, marked as such
        Late,    // those still left: after the last month
    };
    // Places the receipts of the batch dated from `from` to `to` (an orphan before `to`) that
    // no earlier batch took; with stepEach each moves the progress bar.
    void placeReceipts(Receipts batch, const StatementTime &from, const StatementTime &to,
                       bool stepEach = false);
    qint64 insertSubtotal(const StatementMonth &month, const StatementTime &sortKey);
    // Writes what is left, then moves the negative balances of every party to the surplus.
    void finish();
    StatementTime fromToday(int days) const;
    void report(int maximum, int position);
    void step();

    const StatementSide &m_side;
    Connection &m_server;
    Connection &m_local;
    QDate m_today;
    std::unique_ptr<Dataset> m_read; // the parties
    StatementLineWriter m_lines;     // x_cwmxb
    ChunkedInsert m_summaryInsert;   // x_cwhzb
    std::vector<Summary> m_summaries;
    // Which balances came out negative, in lines and summaries of any party.
    bool m_openingSurplus = false;
    bool m_totalSurplus = false;
    bool m_closingSurplus = false;

    // The party being built.
    StatementPeriod m_period;
    StatementTime m_start; // the period's ends
    StatementTime m_end;
    QDateTime m_until;                                   // the end as the reads bind it
    const std::vector<StatementSourceReceipt> *m_ledger; // the party's, by zddh
    std::vector<bool> m_placed;                          // of m_ledger
    struct Amount
    {
        StatementTime drq;
        QString number;
        bool isReturn;
        double je;
    };
    std::vector<Amount> m_amounts; // of the lines written
    size_t m_monthFirst = 0;       // the first of m_amounts in the month not closed yet
    qint64 m_subtotals = 0;        // cents
    qint64 m_received = 0;
    int m_maximum = 100;
    int m_position = 0;
};
