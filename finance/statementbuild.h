#pragma once

#include "statementlinewriter.h"
#include "statementside.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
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
        qint64 iid;
        QDateTime djrq;
        double hkje;
        QString zy;
    };
    struct LineRow
    {
        QDateTime drq;
        QString number;
        QString spmc, xhgg, dw;
        QVariant sl, dj, je;
        bool isReturn;
    };
    struct MonthRange
    {
        QDateTime a;
        QDateTime b;
    };

    void emptyTables();
    void buildParty(const StatementParty &party, bool allParties);
    double serverSum(const QString &sql, bool withKind);
    std::vector<LineRow> readLines();
    void readLedger();
    MonthRange monthRange(const QDateTime &d) const;
    void closeMonth(const QDateTime &d);
    void placeReceipts(const QDateTime &from, const QDateTime &to, bool toIncluded,
                       const QDateTime &sortKey, bool orphans, bool stepEach);
    double insertSubtotal(const MonthRange &range, const QDateTime &sortKey);
    void insertLine(const QDateTime &drq, const QString &strdrq, const QString &djh,
                    const QString &spmc, const QString &xhgg, const QString &dw, const QVariant &sl,
                    const QVariant &dj, const QVariant &je, const QVariant &yfkje,
                    const QVariant &qkje, const QString &bzsm, const QDateTime &pxdrq);
    void moveSurplus(const QString &label);
    void report(int maximum, int position);
    void step();

    const StatementSide &m_side;
    Connection &m_server;
    Connection &m_local;
    QDate m_today;
    std::unique_ptr<Dataset> m_read; // server reads
    StatementLineWriter m_lines;     // x_cwmxb

    // The party being built.
    StatementParty m_party;
    StatementPeriod m_period;
    std::vector<LedgerRow> m_ledger; // the party's rows of the kind in the period, by zddh
    QSet<qint64> m_placed;
    std::vector<std::pair<QDateTime, double>> m_amounts; // drq and je of the lines written
    size_t m_monthFirst = 0; // the first of m_amounts in the month not closed yet
    double m_subtotals = 0;
    double m_received = 0;
    int m_maximum = 100;
    int m_position = 0;
};
