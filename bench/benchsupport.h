#pragma once

#include "bench/delayrelay.h"
#include "platform/os/os.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

// A fresh test database with one open connection, made with its script on first use and kept
// for the whole run.
struct BenchDatabase
{
    TestDatabase database;
    std::unique_ptr<Connection> connection;
};

inline std::unique_ptr<BenchDatabase> &benchDatabaseSlot()
{
    static std::unique_ptr<BenchDatabase> slot;
    return slot;
}

inline Connection &benchDatabase(const QString &script)
{
    std::unique_ptr<BenchDatabase> &slot = benchDatabaseSlot();
    if (!slot) {
        slot = std::make_unique<BenchDatabase>();
        slot->connection = slot->database.openServer();
        execScript(*slot->connection, script);
    }
    return *slot->connection;
}

// The main of a benchmark: the time zone settled as the program settles it, then every
// benchmark; the fixtures end before the application. Windows need App = QApplication and are
// drawn offscreen. With QUORIN_BENCH_DELAY_US, every connection to PostgreSQL goes through a
// relay that delays it by so many microseconds each way.
template <class App = QCoreApplication, class Cleanup>
int runBenchmarks(int argc, char **argv, Cleanup cleanup)
{
    Os::settleTimeZone();
    const std::unique_ptr<DelayRelay> relay = DelayRelay::fromEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("Load Average after: %.2f, %.2f, %.2f\n", load[0], load[1], load[2]);
    cleanup();
    benchDatabaseSlot().reset();
    return 0;
}

// Repetitions reported with their lowest and highest beside the median, mean and deviation.
inline void withSpread(benchmark::internal::Benchmark *b)
{
    b->ComputeStatistics("min", [](const std::vector<double> &v) {
         return *std::min_element(v.cbegin(), v.cend());
     })->ComputeStatistics("max", [](const std::vector<double> &v) {
        return *std::max_element(v.cbegin(), v.cend());
    });
}

// Processor time of the calling thread, as the benchmark library counts it.
inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times `step` in the benchmark's loop and `raw` as often, and reports raw_ms and ratio (the
// step's wall time over the raw side's), raw_cpu_ms and cpu_ratio (the same for processor
// time). The side that goes first changes from one run to the next, so that neither always
// meets the database as the other left it.
template <class Step, class Raw>
void compareInTurns(benchmark::State &state, const Step &step, const Raw &raw)
{
    using Clock = std::chrono::steady_clock;
    static bool rawFirst = false;
    rawFirst = !rawFirst;
    double rawSeconds = 0;
    double rawCpuSeconds = 0;
    const auto timeRaw = [&](benchmark::IterationCount times) {
        const double cpuStart = threadSeconds();
        const auto start = Clock::now();
        for (benchmark::IterationCount i = 0; i < times; ++i)
            raw();
        rawSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        rawCpuSeconds = threadSeconds() - cpuStart;
    };
    if (rawFirst)
        timeRaw(state.max_iterations);
    const double cpuStart = threadSeconds();
    const auto start = Clock::now();
    for (auto _ : state)
        step();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuSeconds = threadSeconds() - cpuStart;
    if (!rawFirst)
        timeRaw(state.iterations());
    const double runs = double(state.iterations());
    state.counters["raw_ms"] = rawSeconds * 1000 / runs;
    state.counters["ratio"] = seconds / rawSeconds;
    state.counters["raw_cpu_ms"] = rawCpuSeconds * 1000 / runs;
    state.counters["cpu_ratio"] = cpuSeconds / rawCpuSeconds;
}
