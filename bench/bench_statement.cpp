// The statements of all parties, receivables and payables, against the bare reads they need:
// the reads a program written for this one statement would send, through the C library, every
// value of every row read once, without building anything. A database of 1,000,000 documents,
// half sales and half stock-in, of 1,000 customers and 1,000 suppliers: 100 documents of each
// side a day, each with two lines and a ledger row, and a return for every twentieth; the
// statement covers the last 30 days, in which each party holds about three documents. The
// database is made on the server by statements over series and dropped at the end; both sides
// run in turns in one process, and --benchmark_repetitions runs them again on that database.
#include "bench/partiesfill.h"
#include "bench/rawselect.h"
#include "bench/serverseries.h"
#include "finance/statementbuild.h"
#include "finance/statementreads.h"
#include "platform/db/connection.h"
#include "platform/os/os.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

using PartiesFill::Parties;
constexpr int Days = 30;

struct Fixture
{
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Connection> server;
    std::unique_ptr<Connection> local;
};

std::unique_ptr<Fixture> current;

Fixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<Fixture>();
    Fixture &f = *current;
    f.database = std::make_unique<TestDatabase>();
    f.server = f.database->openServer();
    f.local = f.database->openLocal();
    {
        Transaction tx(*f.server);
        QSqlQuery q(f.server->database());
        PartiesFill::fill(q, ServerSeries{f.database->isPostgres()});
        tx.commit();
    }
    // Both sides read a settled server: the tables analysed.
    execSql(*f.server, f.database->isPostgres() ? QStringLiteral("vacuum analyze")
                                                : QStringLiteral("analyze"));
    return f;
}

QDate today()
{
    return QDate::currentDate();
}

StatementPeriod period()
{
    return {QDateTime(today().addDays(1 - Days), QTime(0, 0)), QDateTime(today(), QTime(0, 0))};
}

// Each party's sums of the stored amounts before the period, as a program written for this one
// statement sums them: straight from the indexes, with nothing worked out on a row.
QString plainSumsBefore(const StatementSide &side)
{
    const QString &code = side.account.partnerKey;
    const auto sum = [&](const char *amount, const QString &table, const char *condition) {
        return QStringLiteral("(select sum(h.%1) from %2 h where h.khbh=p.%3 and %4)")
            .arg(QLatin1String(amount), table, code, QLatin1String(condition));
    };
    return QStringLiteral("select p.%1,%2,%3,%4 from %5 p")
        .arg(code, sum("je", side.account.headerTable, "h.drq< :rq0"),
             sum("je", side.account.returnHeaderTable, "h.drq< :rq0"),
             sum("hkje", QStringLiteral("dd_hkb"), "h.djrq< :rq0 and h.bz= :bz"),
             side.account.partnerTable);
}

// The bare reads of the statements of every party of the side, the honest floor of the build:
// the parties, the plain sums before the period and the period's rows as the build reads them,
// each with its values bound as text. Returns a sum of the values so that nothing is optimised
// away.
long bareReads(Connection &server, const StatementSide &side)
{
    const StatementPeriod p = period();
    const bool pg = RawDb::pg(server) != nullptr;
    const QByteArray start = p.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray until = QDateTime(p.end.date(), QTime(23, 59, 59, 999))
                                 .toString(pg ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                 .toUtf8();
    long sink = 0;
    QStringList texts{QStringLiteral("select * from %1 order by %2 ")
                          .arg(side.account.partnerTable, side.account.partnerKey),
                      plainSumsBefore(side)};
    // The build's reads after its sums before the period.
    texts += StatementReads::sql(side, true).mid(1);
    long rows = 0;
    for (const QString &text : texts) {
        RawDb::Select read(server, text);
        read.bind(QStringLiteral("rq0"), start);
        read.bind(QStringLiteral("rq1"), until);
        read.bind(QStringLiteral("bz"), side.account.ledgerKind.toUtf8());
        rows += read.run(&sink);
    }
    if (rows < Parties)
        qFatal("bare reads found %ld rows", rows);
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

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : 0;
}

// Wall and processor seconds and round trips to the server of one run of a side.
struct Timing
{
    double wall = 0;
    double processor = 0;
    long roundTrips = 0;
};

template <class Run> Timing timed(const Run &run)
{
    const double processor = threadSeconds();
    const long trips = RawDb::roundTrips();
    QElapsedTimer wall;
    wall.start();
    run();
    return {wall.nsecsElapsed() / 1e9, threadSeconds() - processor, RawDb::roundTrips() - trips};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each side runs Turns times, the two taking turns at going first, so that a burst of load on
// the shared machine or a database left warm by the other side weighs on both alike; the
// medians are compared, and the lowest and highest of each side show the spread.
constexpr int Turns = 7;

void BM_AllPartiesStatement(benchmark::State &state, Side side)
{
    Fixture &f = fixture();
    RawDb::watch(*f.server);
    const StatementSide &s = StatementSide::of(side);
    std::vector<double> bareWall, bareProcessor, buildWall, buildProcessor;
    Timing bareRun, buildRun;
    const double loadBefore = loadAverage();
    for (auto _ : state) {
        auto bare = [&] { benchmark::DoNotOptimize(bareReads(*f.server, s)); };
        auto build = [&] {
            StatementBuild statement(side, *f.server, *f.local, today());
            statement.buildAll(period());
        };
        for (int turn = 0; turn < Turns; ++turn) {
            if (turn % 2 == 0) {
                bareRun = timed(bare);
                buildRun = timed(build);
            } else {
                buildRun = timed(build);
                bareRun = timed(bare);
            }
            bareWall.push_back(bareRun.wall);
            bareProcessor.push_back(bareRun.processor);
            buildWall.push_back(buildRun.wall);
            buildProcessor.push_back(buildRun.processor);
        }
        state.SetIterationTime(median(buildWall));
    }
    if (selectValue(*f.local, QStringLiteral("select count(*) from x_cwhzb")).toInt() != Parties)
        qFatal("the build wrote no summary for some parties");
    state.counters["turns"] = Turns;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = loadAverage();
    state.counters["bare_s"] = median(bareWall);
    state.counters["bare_low_s"] = *std::min_element(bareWall.begin(), bareWall.end());
    state.counters["bare_high_s"] = *std::max_element(bareWall.begin(), bareWall.end());
    state.counters["build_s"] = median(buildWall);
    state.counters["build_low_s"] = *std::min_element(buildWall.begin(), buildWall.end());
    state.counters["build_high_s"] = *std::max_element(buildWall.begin(), buildWall.end());
    state.counters["ratio"] = median(buildWall) / median(bareWall);
    state.counters["processor_ratio"] = median(buildProcessor) / median(bareProcessor);
    state.counters["bare_round_trips"] = static_cast<double>(bareRun.roundTrips);
    state.counters["build_round_trips"] = static_cast<double>(buildRun.roundTrips);
}

BENCHMARK_CAPTURE(BM_AllPartiesStatement, receivables, Side::Customer)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AllPartiesStatement, payables, Side::Supplier)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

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
