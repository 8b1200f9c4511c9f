// The first page of a list of 1,000,000 rows read on demand: a keyset-paged dataset, a dataset
// read on demand without paging, and a bare "limit 100" of the same statement through the C
// library; with the memory each dataset holds once its first page is shown.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

constexpr int Rows = 1000000;

Connection &listDatabase()
{
    return benchDatabase(
        QStringLiteral("create table bench_list (iid {ID}, spbh {T}, spmc {T}, xhgg {T}, "
                       "dw {T}, sl {F}, dj {F});"
                       "insert into bench_list (spbh, spmc, xhgg, dw, sl, dj) with "
                       "recursive s(r) as (select 0 union all select r+1 from s where r < "
                       "%1) select 'W' || r, '铜版纸' || (r % 4000) || '克', '787×1092', "
                       "'令', r % 97 + 0.5, 12.25 from s;"
                       "create index bench_list_name on bench_list (spmc, iid)")
            .arg(Rows - 1));
}

const QString Statement =
    QStringLiteral("select iid, spbh, spmc, xhgg, dw, sl, dj from bench_list where sl >= :least");

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Opened and its first page walked, again and again; the memory the open list holds.
void openFirstPage(benchmark::State &state, Dataset &list)
{
    long sink = 0;
    size_t held = 0;
    for (auto _ : state) {
        list.close();
        const size_t before = heapInUse();
        list.open();
        held = heapInUse() - before;
        for (int row = 0; row < list.fetchedCount(); ++row)
            sink += list.valueAt(row, 1).toString().size();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["rows_fetched"] = list.fetchedCount();
    state.counters["bytes_held"] = static_cast<double>(held);
}

// The same statement with its order and "limit 100", read through the C library.
void BM_BareLimit100(benchmark::State &state)
{
    const QByteArray sql = "select iid, spbh, spmc, xhgg, dw, sl, dj from bench_list where sl >= 0 "
                           "order by spmc, iid limit 100";
    const Connection &list = listDatabase(); // the table is made before the timing starts
    long sink = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(RawDb::walk(list, sql.constData(), &sink));
}

void BM_PagedFirstPage(benchmark::State &state)
{
    Dataset list(&listDatabase(), QStringLiteral("qlist"));
    list.setSql(Statement);
    list.setParameter(QStringLiteral("least"), 0);
    list.setPaging(QStringLiteral("spmc"), QStringLiteral("iid"));
    openFirstPage(state, list);
}

// A page deep in the list: the 100 rows after the first 10,000.
void BM_PagedDeepPage(benchmark::State &state)
{
    Dataset list(&listDatabase(), QStringLiteral("qlist"));
    list.setSql(Statement);
    list.setParameter(QStringLiteral("least"), 0);
    list.setPaging(QStringLiteral("spmc"), QStringLiteral("iid"));
    list.open();
    list.fetchMore(10000 - 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.fetchMore(100));
    state.counters["rows_fetched"] = list.fetchedCount();
}

BENCHMARK(BM_BareLimit100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagedDeepPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {});
}
