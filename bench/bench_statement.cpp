// The statements of all parties against the bare reads they need: the same server statements
// through the C library, each prepared once, and every row of them fetched, without building
// anything. 500 customers with 200 sales documents, 200 receipts and 10 returns each over three
// years; the statement covers the last.
#include "bench/rawdb.h"
#include "finance/statementbuild.h"
#include "platform/db/connection.h"
#include "platform/os/os.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int Parties = 500;
constexpr int Documents = 200;
constexpr int Receipts = 200;
constexpr int Returns = 10;
const QDate First(2022, 1, 1);
const QDateTime Start(QDate(2024, 1, 1), QTime(0, 0));
const QDateTime End(QDate(2024, 12, 31), QTime(0, 0));

struct Fixture
{
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Connection> server;
    std::unique_ptr<Connection> local;
};

std::unique_ptr<Fixture> current;

long bareReads(Connection &server);

// Rows in statements of many rows each, so that filling the server takes seconds.
class BatchInsert
{
public:
    BatchInsert(Connection &c, const QString &head, int columns)
        : m_connection(c), m_head(head), m_columns(columns)
    {}
    ~BatchInsert() { flush(); }

    void add(const QVariantList &row)
    {
        m_values += row;
        if (m_values.size() >= 20 * m_columns)
            flush();
    }

    void flush()
    {
        if (m_values.isEmpty())
            return;
        QStringList rows;
        const QString marks = QLatin1Char('(') +
                              QStringList(m_columns, QStringLiteral("?")).join(QLatin1Char(',')) +
                              QLatin1Char(')');
        for (int i = 0; i < m_values.size() / m_columns; ++i)
            rows << marks;
        QSqlQuery q(m_connection.database());
        q.prepare(m_head + QStringLiteral(" values ") + rows.join(QLatin1Char(',')));
        for (const QVariant &v : m_values)
            q.addBindValue(m_connection.toDb(v));
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
        m_values.clear();
    }

private:
    Connection &m_connection;
    QString m_head;
    int m_columns;
    QVariantList m_values;
};

QDateTime spread(int index, int count, int shift)
{
    return QDateTime(First.addDays(index * 1095 / count + shift), QTime(0, 0));
}

Fixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<Fixture>();
    Fixture &f = *current;
    f.database = std::make_unique<TestDatabase>();
    f.server = f.database->openServer();
    f.local = f.database->openLocal();
    Transaction tx(*f.server);
    {
        BatchInsert parties(*f.server, QStringLiteral("insert into dd_khmcb(khbh,khmc,lxr,lxdh)"),
                            4);
        BatchInsert headers(*f.server, QStringLiteral("insert into dd_ckhzb(xsdh,khbh,drq,je)"), 4);
        BatchInsert lines(
            *f.server, QStringLiteral("insert into dd_ckmxb(xsdh,khbh,drq,spmc,xhgg,dw,sl,dj,je)"),
            9);
        BatchInsert returnHeaders(*f.server,
                                  QStringLiteral("insert into dd_ckhzbth(xsdh,khbh,drq,je)"), 4);
        BatchInsert returnLines(
            *f.server,
            QStringLiteral("insert into dd_ckmxbth(xsdh,khbh,drq,spmc,xhgg,dw,sl,dj,je)"), 9);
        BatchInsert ledger(*f.server,
                           QStringLiteral("insert into dd_hkb(zddh,khbh,djrq,hkje,zy,bz,czy)"), 7);
        for (int p = 0; p < Parties; ++p) {
            const QString code = QStringLiteral("K%1").arg(p, 5, 10, QLatin1Char('0'));
            parties.add({code, QStringLiteral("客户%1").arg(p), QStringLiteral("联系人"),
                         QStringLiteral("13800000000")});
            for (int d = 0; d < Documents; ++d) {
                const QString number = QStringLiteral("CK%1%2")
                                           .arg(p, 5, 10, QLatin1Char('0'))
                                           .arg(d, 4, 10, QLatin1Char('0'));
                const QDateTime day = spread(d, Documents, p % 5);
                const double qty = d % 20 + 1;
                const double price = 10.5 + p % 7;
                headers.add({number, code, day, qty * price});
                lines.add({number, code, day, QStringLiteral("铜版纸"), QStringLiteral("A4"),
                           QStringLiteral("包"), qty, price, qty * price});
            }
            for (int r = 0; r < Returns; ++r) {
                const QString number = QStringLiteral("TH%1%2")
                                           .arg(p, 5, 10, QLatin1Char('0'))
                                           .arg(r, 4, 10, QLatin1Char('0'));
                const QDateTime day = spread(r, Returns, 3 + p % 5);
                returnHeaders.add({number, code, day, 21.0});
                returnLines.add({number, code, day, QStringLiteral("铜版纸"), QStringLiteral("A4"),
                                 QStringLiteral("包"), 2.0, 10.5, 21.0});
            }
            for (int r = 0; r < Receipts; ++r)
                ledger.add({QStringLiteral("CW%1%2")
                                .arg(p, 5, 10, QLatin1Char('0'))
                                .arg(r, 4, 10, QLatin1Char('0')),
                            code, spread(r, Receipts, 2 + p % 5), 50.25 + r % 30,
                            QStringLiteral("收款"), QStringLiteral("应收款"),
                            QStringLiteral("admin")});
        }
    }
    tx.commit();
    // Both sides read a settled server: the tables analysed, and their rows read once.
    if (f.database->isPostgres())
        execSql(*f.server, QStringLiteral("vacuum analyze"));
    benchmark::DoNotOptimize(bareReads(*f.server));
    return f;
}

// The statements a party's statement reads, in the build's order, with the order of their
// parameters: party code, start, end, ledger kind.
struct Read
{
    const char *sql;
    std::vector<int> parameters;
};

const Read Reads[] = {
    {"select sum(je) as expr1001 from dd_ckhzb where khbh= ? and drq< ? ", {0, 1}},
    {"select sum(je) as expr1001 from dd_ckhzbth where khbh= ? and drq< ? ", {0, 1}},
    {"select sum(hkje) as expr1001 from dd_hkb where khbh= ? and djrq< ? and bz= ? ", {0, 1, 3}},
    {"select * from dd_ckmxb where khbh= ? and drq>= ? and drq<= ? order by drq,xsdh,iid",
     {0, 1, 2}},
    {"select * from dd_ckmxbth where khbh= ? and drq>= ? and drq<= ? order by drq,xsdh", {0, 1, 2}},
    {"select iid,zddh,djrq,hkje,zy from dd_hkb where khbh= ? and bz= ? and djrq>= ? and djrq<= ? "
     "order by zddh",
     {0, 3, 1, 2}},
};

const char *const PartiesSql = "select * from dd_khmcb order by khbh ";

// "?" becomes "$1", "$2", ... for the server.
QByteArray numbered(const char *sql)
{
    QByteArray out;
    int n = 0;
    for (const char *c = sql; *c; ++c)
        out += *c == '?' ? "$" + QByteArray::number(++n) : QByteArray(1, *c);
    return out;
}

// The bare reads through the C library: the same statements, each prepared once, every value of
// every row read once as its C type. Returns a sum of the values so nothing is optimised away.
long bareReads(Connection &server)
{
    const QByteArray start = Start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray end = End.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray kind = QStringLiteral("应收款").toUtf8();
    long sink = 0;
    std::vector<QByteArray> codes;
    if (sqlite3 *db = RawDb::sqlite(server)) {
        sqlite3_stmt *parties = nullptr;
        sqlite3_prepare_v2(db, PartiesSql, -1, &parties, nullptr);
        int codeColumn = 0;
        while (std::strcmp(sqlite3_column_name(parties, codeColumn), "khbh") != 0)
            ++codeColumn;
        while (sqlite3_step(parties) == SQLITE_ROW) {
            RawDb::walkSqliteRow(parties, &sink);
            codes.emplace_back(
                reinterpret_cast<const char *>(sqlite3_column_text(parties, codeColumn)));
        }
        sqlite3_finalize(parties);
        std::vector<sqlite3_stmt *> statements;
        for (const Read &read : Reads) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, read.sql, -1, &statement, nullptr);
            statements.push_back(statement);
        }
        for (const QByteArray &code : codes) {
            const QByteArray values[] = {code, start, end, kind};
            for (size_t r = 0; r < statements.size(); ++r) {
                sqlite3_stmt *statement = statements[r];
                const std::vector<int> &order = Reads[r].parameters;
                for (size_t i = 0; i < order.size(); ++i)
                    sqlite3_bind_text(statement, static_cast<int>(i + 1),
                                      values[order[i]].constData(), -1, SQLITE_STATIC);
                while (sqlite3_step(statement) == SQLITE_ROW)
                    RawDb::walkSqliteRow(statement, &sink);
                sqlite3_reset(statement);
            }
        }
        for (sqlite3_stmt *statement : statements)
            sqlite3_finalize(statement);
    } else if (PGconn *db = RawDb::pg(server)) {
        PGresult *parties = PQexec(db, PartiesSql);
        const int codeColumn = PQfnumber(parties, "khbh");
        for (int row = 0; row < PQntuples(parties); ++row) {
            RawDb::walkPgResult(parties, row, &sink);
            codes.emplace_back(PQgetvalue(parties, row, codeColumn));
        }
        PQclear(parties);
        std::vector<QByteArray> names;
        for (const Read &read : Reads) {
            names.push_back("bare_read_" + QByteArray::number(static_cast<int>(names.size())));
            PQclear(PQprepare(db, names.back().constData(), numbered(read.sql).constData(),
                              static_cast<int>(read.parameters.size()), nullptr));
        }
        for (const QByteArray &code : codes) {
            const QByteArray values[] = {code, start, end, kind};
            for (size_t r = 0; r < names.size(); ++r) {
                std::vector<const char *> bound;
                for (int i : Reads[r].parameters)
                    bound.push_back(values[i].constData());
                PGresult *result =
                    PQexecPrepared(db, names[r].constData(), static_cast<int>(bound.size()),
                                   bound.data(), nullptr, nullptr, 0);
                for (int row = 0; row < PQntuples(result); ++row)
                    RawDb::walkPgResult(result, row, &sink);
                PQclear(result);
            }
        }
        for (const QByteArray &name : names)
            PQclear(PQexec(db, ("deallocate " + name).constData()));
    }
    if (codes.size() != Parties)
        qFatal("bare reads found %zu parties", codes.size());
    return sink;
}

// The processor time of this thread: on a loaded machine it shows the work done apart from
// the waits for a processor (but not the server's work on PostgreSQL).
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Wall and processor seconds of one run of a side.
struct Timing
{
    double wall = 0;
    double processor = 0;
};

template <class Run> Timing timed(const Run &run)
{
    const double processor = threadSeconds();
    QElapsedTimer wall;
    wall.start();
    run();
    return {wall.nsecsElapsed() / 1e9, threadSeconds() - processor};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each side runs Turns times, the two taking turns at going first, so that a burst of load on
// the shared machine or a database left warm by the other side weighs on both alike; the
// medians are compared.
constexpr int Turns = 5;

void BM_AllPartiesStatement(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<double> bareWall, bareProcessor, buildWall, buildProcessor;
    std::vector<qint64> perParty;
    for (auto _ : state) {
        auto bare = [&f] { benchmark::DoNotOptimize(bareReads(*f.server)); };
        auto build = [&f, &perParty] {
            QElapsedTimer party;
            StatementBuild statement(Side::Customer, *f.server, *f.local, QDate(2025, 1, 10));
            // Each party starts at position 20 of the bar.
            statement.progress = [&](int maximum, int position) {
                if (maximum == 100 && position == 20) {
                    if (party.isValid())
                        perParty.push_back(party.nsecsElapsed());
                    party.start();
                }
            };
            statement.buildAll({Start, End});
            perParty.push_back(party.nsecsElapsed());
        };
        for (int turn = 0; turn < Turns; ++turn) {
            Timing b, s;
            if (turn % 2 == 0) {
                b = timed(bare);
                s = timed(build);
            } else {
                s = timed(build);
                b = timed(bare);
            }
            bareWall.push_back(b.wall);
            bareProcessor.push_back(b.processor);
            buildWall.push_back(s.wall);
            buildProcessor.push_back(s.processor);
        }
        state.SetIterationTime(median(buildWall));
    }
    if (selectValue(*f.local, QStringLiteral("select count(*) from x_cwhzb")).toInt() != Parties)
        qFatal("the build wrote no summary for some parties");
    std::sort(perParty.begin(), perParty.end());
    state.counters["turns"] = Turns;
    state.counters["bare_reads_s"] = median(bareWall);
    state.counters["build_s"] = median(buildWall);
    state.counters["ratio"] = median(buildWall) / median(bareWall);
    state.counters["processor_ratio"] = median(buildProcessor) / median(bareProcessor);
    state.counters["per_party_median_ms"] = perParty[perParty.size() / 2] / 1e6;
}

BENCHMARK(BM_AllPartiesStatement)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    Os::settleTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
