#pragma once

#include "statementlinewriter.h"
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
class Statement;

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
// stays. The server is only read; which ledger rows a build has placed is kept here.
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
    struct LedgerRow
    {
        StatementTime djrq;
        double hkje;
        QString zy;
        bool placed;
    };
    struct LineRow
    {
        StatementTime drq;
        QString number;
        QString spmc, xhgg, dw;
        std::optional<double> sl, dj, je;
        bool isReturn;
    };

    void setPeriod(const StatementPeriod &period);
    void emptyTables();
    // `next` is the party built after this one, if any.
    void buildParty(const StatementParty &party, bool allParties, const StatementParty *next);
    double serverSum(Statement &sum);
    void bindLines(Statement &read, const QString &code);
    void askLines(const QString &code);
    void readLines(Statement &read, bool isReturn, std::vector<LineRow> *rows);
    std::vector<LineRow> readLines();
    void readLedger();
    void closeMonth(const StatementTime &d);
    void placeReceipts(const StatementTime &from, const StatementTime &to, bool toIncluded,
                       const StatementTime &sortKey, bool orphans, bool stepEach);
    double insertSubtotal(const StatementMonth &month, const StatementTime &sortKey);
    void moveSurplus(const QString &label);
    StatementTime fromToday(int days) const;
    void report(int maximum, int position);
    void step();

    const StatementSide &m_side;
    Connection &m_server;
    Connection &m_local;
    QDate m_today;
    std::unique_ptr<Dataset> m_read; // the parties
    // Run for every party, so prepared once.
    std::unique_ptr<Statement> m_salesBefore;
    std::unique_ptr<Statement> m_returnsBefore;
    std::unique_ptr<Statement> m_receivedBefore;
    std::unique_ptr<Statement> m_lineRead;
    std::unique_ptr<Statement> m_returnRead;
    std::unique_ptr<Statement> m_ledgerRead;
    std::unique_ptr<Statement> m_summary; // x_cwhzb
    StatementLineWriter m_lines;          // x_cwmxb

    // The party being built.
    StatementParty m_party;
    StatementPeriod m_period;
    StatementTime m_start; // the period's ends
    StatementTime m_end;
    QDateTime m_until;               // the end as the reads bind it
    QString m_linesAsked;            // the party whose lines m_lineRead was sent for, not read yet
    std::vector<LedgerRow> m_ledger; // the party's rows of the kind in the period, by zddh
    std::vector<std::pair<StatementTime, double>> m_amounts; // drq and je of the lines written
    size_t m_monthFirst = 0; // the first of m_amounts in the month not closed yet
    double m_subtotals = 0;
    double m_received = 0;
    int m_maximum = 100;
    int m_position = 0;
};
