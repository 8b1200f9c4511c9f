#include "bench/benchsupport.h"
#include "platform/report/report.h"
#include "tests/platform/tst_report_support.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int Pages = 100;
constexpr int LinesPerPage = 10;

// A stock-in document of 100 pages in the staging tables, prepared from closed datasets as a
// printing window hands them over: the rows are read and laid out on every run.
void BM_PrepareStockInReport(benchmark::State &state)
{
    TestDatabase db;
    Connection local;
    local.setParams(db.localParams());
    if (!local.open()) {
        state.SkipWithError("local work file cannot be opened");
        return;
    }
    ReportStaging::fill(local, QStringLiteral("RK2401150010001"), Pages * LinesPerPage,
                        LinesPerPage);
    ReportStaging::Datasets sets(&local);
    Report report;
    report.setDataset(QStringLiteral("qkhdb_s"), &sets.qkh);
    report.setDataset(QStringLiteral("qdddb_s"), &sets.qdd);
    // Copied beside the program when the build is configured, so it runs from any folder (the
    // program folder is the test database's home here).
    if (!report.loadFromFile(QCoreApplication::applicationDirPath() +
                             QStringLiteral("/report/sdgrk2.rmf"))) {
        state.SkipWithError("template sdgrk2.rmf not found");
        return;
    }
    for (auto _ : state) {
        sets.qkh.close();
        sets.qdd.close();
        const PreparedReport pages = report.prepare();
        if (pages.size() != Pages)
            state.SkipWithError("wrong page count");
        benchmark::DoNotOptimize(pages.data());
    }
    state.counters["per_page"] = benchmark::Counter(
        Pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrepareStockInReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {});
}
