#pragma once

// What the save benchmarks share: numbers of the generated form drawn without the database,
// the work lines saved, the two sides timed in turns, and the check that the service and the bare
// statements write the same rows.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawstatement.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "documents/worktable.h"
#include "platform/db/connection.h"
#include "platform/text/money.h"
#include "tests/support/sql.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace SaveBench {

// Both sides commit alike; without waiting for the disk at each commit, the figures show the
// statements' own cost instead of a loaded disk's.
inline void commitWithoutDiskWaits()
{
    Connection &server = *dbhouse->adoconn;
    execSql(server, server.dialect() == DbDialect::Postgres
                        ? QStringLiteral("set synchronous_commit to off")
                        : QStringLiteral("pragma synchronous=off"));
}

// PostgreSQL's tables as a running server's autovacuum keeps them, vacuumed and analyzed after a
// fill and after the first saves: no side is timed on plans made for empty tables, nor beside
// the vacuum that a bulk fill sets off. A SQLite file stays unanalyzed, as the program leaves it.
inline void settleStatistics()
{
    Connection &server = *dbhouse->adoconn;
    if (server.dialect() == DbDialect::Postgres)
        execSql(server, QStringLiteral("vacuum analyze"));
}

// The next number of the kind, as the editor draws it when a document is begun, so that the
// save only checks it; drawn outside the timed saves for both sides. Past a day's last serial
// the numbers go on with the next day's, which still sort after all those drawn before.
inline QString documentNumber(const QString &prefix)
{
    constexpr int Serials = 9999;
    static QHash<QString, int> drawn;
    const int n = drawn[prefix]++;
    const QDate day = QDate::currentDate().addDays(n / Serials);
    return prefix + day.toString(QStringLiteral("yyMMdd")) + OperatorId +
           QString::number(n % Serials + 1).rightJustified(4, QLatin1Char('0'));
}

// The work table of the kind holding `count` lines of goods W0, W1, ... of 2 at 1.25.
inline void fillWorkLines(const DocKind &kind, int count)
{
    WorkTable work(kind);
    work.clear();
    for (int i = 0; i < count; ++i)
        work.insertLine({{QStringLiteral("spbh"), QStringLiteral("W%1").arg(i)},
                         {QStringLiteral("spmc"), QStringLiteral("物料%1").arg(i)},
                         {QStringLiteral("sl"), 2.0},
                         {QStringLiteral("dj"), 1.25},
                         {QStringLiteral("je"), 2.5}});
}

// The service's saves and the bare statements' in turns, one of each per round, the side that
// goes first changing from round to round, so that both meet the database at the same sizes and
// in the same states, after one untimed round whose rows the statistics take in. `next` readies
// the round's documents, untimed. The benchmark's time is the service's; bare_ms, ratio and
// cpu_ratio (the service's wall and processor time over the bare side's) and the round trips per
// save of each side are its counters.
template <class Next, class Service, class Bare>
void inTurns(benchmark::State &state, const Next &next, const Service &service, const Bare &bare)
{
    struct Side
    {
        double wall = 0, cpu = 0;
        long trips = 0;
    };
    const auto timed = [](Side &side, const auto &save) {
        const long trips = RawDb::roundTrips();
        const double cpu = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        save();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        side.cpu += threadSeconds() - cpu;
        side.trips += RawDb::roundTrips() - trips;
        side.wall += wall;
        return wall;
    };
    next();
    service();
    bare();
    settleStatistics();
    Side ours, theirs;
    bool bareFirst = false;
    for (auto _ : state) {
        next();
        if (bareFirst)
            timed(theirs, bare);
        const double wall = timed(ours, service);
        if (!bareFirst)
            timed(theirs, bare);
        bareFirst = !bareFirst;
        state.SetIterationTime(wall);
    }
    const double saves = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = theirs.wall * 1000 / saves;
    state.counters["ratio"] = ours.wall / theirs.wall;
    state.counters["cpu_ratio"] = ours.cpu / theirs.cpu;
    state.counters["trips"] = static_cast<double>(ours.trips) / saves;
    state.counters["bare_trips"] = static_cast<double>(theirs.trips) / saves;
}

// Begins a save's transaction as the service does: the partner's row locked. A first save
// looks no token up: only a save pressed again after an unseen commit asks for earlier ones.
inline void beginSave(const Connection &server, RawDb::Prepared &lock, const QByteArray &partner)
{
    RawDb::begin(server);
    lock.run({partner});
}

// The service's stock rows created, the stock rows of the moved goods (the code in each move's
// second value) locked in one statement on PostgreSQL, and the moves: on PostgreSQL sent in one
// pipeline, a round trip for each thousand statements, as the service sends them.
class BareStockLock
{
public:
    explicit BareStockLock(const Connection &server)
    {
        if (server.dialect() == DbDialect::Postgres)
            m_lock = std::make_unique<RawDb::Prepared>(
                server, QStringLiteral("select spbh from dd_kcb where spbh=any(cast(:codes as "
                                       "citext[])) order by spbh for update"));
    }

    void run(RawDb::Prepared &create, const RawDb::Prepared::Rows &created, RawDb::Prepared &move,
             const RawDb::Prepared::Rows &moves)
    {
        QByteArray codes = "{";
        for (const std::vector<RawDb::Value> &move : moves)
            codes += '"' + QByteArray(move[1].text.data(), qsizetype(move[1].text.size())) + "\",";
        codes.back() = '}';
        RawDb::Prepared::Rows locked;
        if (m_lock && !moves.empty())
            locked.push_back({codes});
        RawDb::Prepared::runAll({{&create, &created}, {m_lock.get(), &locked}, {&move, &moves}});
    }

private:
    std::unique_ptr<RawDb::Prepared> m_lock;
};

// The save's token kept with the number it stored, written in the save's transaction as the
// service writes it.
inline QString recordTokenSql()
{
    return QStringLiteral("insert into dd_savetoken(savetoken,djbh,bcsj) "
                          "values(:savetoken,:djbh,current_timestamp)");
}

// A re-saved document's header as the service reads it, refused unless it is still stored
// under `known`: its debt before and the kept paid columns, when it has debts.
struct StoredHeader
{
    double before = 0, after = 0, amount = 0;
    QByteArray paid, unpaid, stamp;
};

inline StoredHeader readStored(RawDb::Prepared &stored, const QByteArray &number,
                               const QByteArray &known, bool debts)
{
    if (!stored.run({number}) || stored.text(stored.column("savetoken")) != known)
        throw std::runtime_error("stored document changed");
    StoredHeader header;
    if (debts)
        header = {stored.real(stored.column("yqqzje")), stored.real(stored.column("ljqkje")),
                  stored.real(stored.column("je")),     stored.text(stored.column("yfkje")),
                  stored.text(stored.column("wfkje")),  stored.text(stored.column("chainseq"))};
    stored.finish();
    return header;
}

// The stored rows of a document in a table, in their order, without the columns
// that differ between two documents of the same content (row keys, numbers, debts).
struct StoredTable
{
    QString table, column, order;
};

inline QList<QVariantHash> storedRows(const StoredTable &t, const QString &number,
                                      const QStringList &differing)
{
    QSqlQuery q(dbhouse->adoconn->database());
    if (!q.prepare(QStringLiteral("select * from %1 where %2= :number order by %3")
                       .arg(t.table, t.column, t.order)))
        throw std::runtime_error(q.lastError().text().toStdString());
    q.bindValue(QStringLiteral(":number"), number);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    QList<QVariantHash> rows;
    while (q.next()) {
        QVariantHash row;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            if (!differing.contains(record.fieldName(i)))
                row.insert(record.fieldName(i), record.value(i));
        rows.append(row);
    }
    return rows;
}

// Throws unless both documents are stored alike in every table, naming the first difference.
inline void requireSameRows(const QList<StoredTable> &tables, const QString &first,
                            const QString &second, const QStringList &differing)
{
    for (const StoredTable &t : tables) {
        const QList<QVariantHash> a = storedRows(t, first, differing);
        const QList<QVariantHash> b = storedRows(t, second, differing);
        QString difference;
        if (a.size() != b.size())
            difference = QStringLiteral("%1 against %2 rows").arg(a.size()).arg(b.size());
        for (qsizetype row = 0; row < a.size() && difference.isEmpty(); ++row)
            for (auto it = a[row].cbegin(); it != a[row].cend(); ++it)
                if (it.value() != b[row].value(it.key())) {
                    difference = QStringLiteral("%1: %2 against %3")
                                     .arg(it.key(), it.value().toString(),
                                          b[row].value(it.key()).toString());
                    break;
                }
        if (!difference.isEmpty())
            throw std::runtime_error(QStringLiteral("the two sides store different rows in %1, %2")
                                         .arg(t.table, difference)
                                         .toStdString());
    }
}

// A work line as the bare statements read it, and all of them in their order.
struct WorkLine
{
    QByteArray code, name;
    double quantity, price, amount;
};

inline std::vector<WorkLine> readWorkLines(RawDb::Prepared &select)
{
    std::vector<WorkLine> lines;
    if (!select.run({}))
        return lines;
    const int code = select.column("spbh"), name = select.column("spmc"), sl = select.column("sl"),
              dj = select.column("dj"), je = select.column("je");
    do
        lines.push_back({select.text(code), select.text(name), select.real(sl), select.real(dj),
                         select.real(je)});
    while (select.next());
    return lines;
}

// Today's midnight as the service writes a document's date.
inline QByteArray todayText()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8();
}

// The highest payment number of a range, read as the service reads it.
inline QString highestPaymentSql()
{
    return QStringLiteral("select zddh as expr1000 from dd_hkb where zddh>= :lo and zddh<= :hi "
                          "order by zddh desc limit 1");
}

// The next payment number after the highest of today's, as the service draws it.
inline QByteArray nextPaymentNumber(RawDb::Prepared &highest)
{
    const QByteArray prefix = "CW" +
                              QDate::currentDate().toString(QStringLiteral("yyMMdd")).toUtf8() +
                              OperatorId.toUtf8();
    const QByteArray last =
        highest.run({prefix + "00000", prefix + "99999"}) ? highest.text(0) : QByteArray();
    return prefix + QByteArray::number(last.mid(prefix.size()).toInt() + 1).rightJustified(5, '0');
}

// A document's ledger rows as the save reads them: whether it has any, and its own (xh 1)
// with what it paid.
struct LedgerRows
{
    bool any = false;
    QByteArray own;
    double ownPaid = 0;
};

inline LedgerRows readLedgerRows(RawDb::Prepared &select, const QByteArray &number)
{
    LedgerRows rows;
    for (bool row = select.run({number}); row; row = select.next()) {
        rows.any = true;
        const QByteArray zddh = select.text(0);
        if (select.real(1) == 1 && (rows.own.isEmpty() || zddh < rows.own)) {
            rows.own = zddh;
            rows.ownPaid = select.real(2);
        }
    }
    return rows;
}

inline double cents(double v)
{
    return Money::rounded(v);
}

// The statements the save sends for the run of a partner's debts and its totals: a new
// document's stamp drawn from the sequence and its debt before read from the document stamped
// before it (the free ledger rows between read only when there are any); a re-saved or deleted
// one's difference moved onto the later documents in one statement; the totals moved by the
// change. The whole run (opening amount, documents and free ledger rows read, put in save order
// and the changed debts written in one batch) only where the service rechains whole.
class BareChain
{
public:
    BareChain(const Connection &c, const QString &partnerTable, const QString &partnerKey,
              const QString &headerTable, const QString &headerKey, const QString &paidColumn,
              const QString &totalColumn, const QString &paidTotalColumn)
        : m_draw(c, RawDb::sqlite(c) ? QStringLiteral("insert into dd_chainseq default values "
                                                      "returning seq")
                                     : QStringLiteral("select nextval('dd_chainseq')")),
          // Only SQLite's stand-in table keeps rows to trim.
          m_trim(RawDb::sqlite(c)
                     ? std::make_unique<RawDb::Prepared>(
                           c, QStringLiteral("delete from dd_chainseq where seq< :seq"))
                     : nullptr),
          m_last(c,
                 QStringLiteral("select cents(ljqkje),chainseq,(select count(*) from dd_hkb r "
                                "where r.khbh= :khbh and r.bz= :bz and r.chainseq>h.chainseq and "
                                "r.chainseq< :stamp) as expr1001 from %1 h where h.khbh= :khbh "
                                "and h.chainseq< :stamp and coalesce(h.sfqc,'')<> :sfqc order "
                                "by h.chainseq desc limit 1")
                     .arg(headerTable)),
          m_between(c,
                    QStringLiteral("select sum(cents(hkje)) as expr1001 from dd_hkb r where "
                                   "khbh= :khbh and bz= :bz and not exists (select 1 from %1 d "
                                   "where d.%2=r.qkdh and d.khbh=r.khbh) and chainseq> :from and "
                                   "chainseq< :stamp")
                        .arg(headerTable, headerKey)),
          m_shift(c,
                  QStringLiteral("update %1 set yqqzje=(cents(yqqzje)+ :by)/100.0,ljqkje=(cents("
                                 "ljqkje)+ :by)/100.0 where khbh= :khbh and chainseq> :stamp and "
                                 "coalesce(sfqc,'')<> :sfqc")
                      .arg(headerTable)),
          m_totals(c, QStringLiteral("update %1 set %2=(cents(%2)+ :total)/100.0,%3=(cents(%3)+ "
                                     ":paid)/100.0 where %4= :code ")
                          .arg(partnerTable, totalColumn, paidTotalColumn, partnerKey)),
          m_opening(c, QStringLiteral("select cents(qcqkje) from %1 where %2= :code")
                           .arg(partnerTable, partnerKey)),
          m_documents(c, QStringLiteral("select %1,cents(je),cents(%2),drq,chainseq,cents(yqqzje),"
                                        "cents(ljqkje) from %3 where khbh= :khbh and "
                                        "coalesce(sfqc,'')<> :sfqc ")
                             .arg(headerKey, paidColumn, headerTable)),
          m_free(c, QStringLiteral("select zddh,cents(hkje),djrq,chainseq from dd_hkb r where "
                                   "khbh= :khbh and bz= :bz and not exists (select 1 from %1 d "
                                   "where d.%2=r.qkdh and d.khbh=r.khbh)")
                        .arg(headerTable, headerKey)),
          m_debts(c, QStringLiteral("update %1 set yqqzje= :yqqzje,ljqkje= :ljqkje where %2= "
                                    ":number ")
                         .arg(headerTable, headerKey))
    {}

    double stamp()
    {
        m_draw.run({});
        const double seq = m_draw.real(0);
        m_draw.finish();
        if (m_trim)
            m_trim->run({seq});
        return seq;
    }

    // The debt a new document stamped `stamp` starts from; nothing when no document is stamped
    // before it.
    std::optional<double> before(const QByteArray &code, const char *ledgerKind, double stamp)
    {
        if (!m_last.run({code, ledgerKind, stamp, "Y"}))
            return std::nullopt;
        auto debt = std::llround(m_last.real(0));
        const double from = m_last.real(1);
        const bool between = m_last.real(2) > 0;
        m_last.finish();
        if (between) {
            m_between.run({code, ledgerKind, from, stamp});
            debt -= std::llround(m_between.real(0));
            m_between.finish();
        }
        return Money::amount(debt);
    }

    void shift(const QByteArray &code, const QByteArray &stamp, double by)
    {
        if (Money::cents(by) != 0)
            m_shift.run({Money::cents(by), code, stamp, "Y"});
    }

    void moveTotals(const QByteArray &code, double total, double paid)
    {
        if (total != 0 || paid != 0)
            m_totals.run({Money::cents(total), Money::cents(paid), code});
    }

    void rechain(const QByteArray &code, const char *ledgerKind)
    {
        struct Entry
        {
            bool stamped;
            double stamp;
            QByteArray when, number;
            bool document;
            long long amount, paid, before, after;
        };
        std::vector<Entry> run;
        for (bool row = m_documents.run({code, "Y"}); row; row = m_documents.next())
            run.push_back({!m_documents.text(4).isEmpty(), m_documents.real(4), m_documents.text(3),
                           m_documents.text(0), true, std::llround(m_documents.real(1)),
                           std::llround(m_documents.real(2)), std::llround(m_documents.real(5)),
                           std::llround(m_documents.real(6))});
        for (bool row = m_free.run({code, ledgerKind}); row; row = m_free.next())
            run.push_back({!m_free.text(3).isEmpty(), m_free.real(3), m_free.text(2),
                           m_free.text(0), false, 0, std::llround(m_free.real(1)), 0, 0});
        std::sort(run.begin(), run.end(), [](const Entry &a, const Entry &b) {
            if (a.stamped != b.stamped)
                return !a.stamped;
            if (a.stamped)
                return a.stamp < b.stamp;
            return a.when != b.when ? a.when < b.when : a.number < b.number;
        });
        m_opening.run({code});
        auto debt = std::llround(m_opening.real(0));
        m_opening.finish();
        std::vector<std::vector<RawDb::Value>> changed;
        for (const Entry &e : run) {
            if (!e.document) {
                debt -= e.paid;
                continue;
            }
            const auto after = debt + e.amount - e.paid;
            if (e.before != debt || e.after != after)
                changed.push_back({Money::amount(debt), Money::amount(after), e.number});
            debt = after;
        }
        m_debts.runAll(changed);
    }

private:
    RawDb::Prepared m_draw;
    std::unique_ptr<RawDb::Prepared> m_trim;
    RawDb::Prepared m_last, m_between, m_shift, m_totals, m_opening, m_documents, m_free, m_debts;
};

} // namespace SaveBench
