// Work lines imported from workbooks of about 1 MB in hostile shapes: one string of 65,535
// characters named by every cell, many distinct strings, many numbers. Each import's time, and
// the memory in use at its peak above what was in use before it, per MB of workbook, and on
// PostgreSQL its round trips to the server.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "core/dbware.h"
#include "documents/lineimport.h"
#include "documents/worktable.h"
#include "stockin/stockinkind.h"
#include "tests/support/peakmemory.h"
#include "tests/support/programfixture.h"
#include "tests/support/workbookbytes.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace WorkbookBytes;

constexpr qsizetype Megabyte = 1 << 20;
constexpr int RecordBody = 8224; // the most a record holds

std::unique_ptr<ProgramFixture> current;

ProgramFixture &fixture()
{
    if (!current) {
        current = std::make_unique<ProgramFixture>();
        DocumentMaker = QStringLiteral("张三");
        RawDb::watch(*dbhouse->adoconn);
    }
    return *current;
}

// The shared strings, each whole or continued in the records after it as BIFF8 writes them:
// a string's characters go on in the next record behind a byte telling their width.
QByteArray sharedStrings(const QStringList &strings)
{
    QList<QByteArray> bodies{u32(quint32(strings.size())) + u32(quint32(strings.size()))};
    const auto room = [&bodies] { return RecordBody - bodies.last().size(); };
    for (const QString &text : strings) {
        const bool wide =
            std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
        if (room() < 3)
            bodies << QByteArray();
        bodies.last() += u16(quint16(text.size())) + char(wide ? 1 : 0);
        for (qsizetype at = 0; at < text.size();) {
            if (room() < (wide ? 2 : 1))
                bodies << QByteArray(1, char(wide ? 1 : 0));
            const qsizetype count = std::min<qsizetype>(text.size() - at, room() / (wide ? 2 : 1));
            for (const QChar c : QStringView(text).mid(at, count))
                bodies.last() += wide ? u16(c.unicode()) : QByteArray(1, char(c.unicode()));
            at += count;
        }
    }
    QByteArray records = record(0x00FC, bodies.first());
    for (qsizetype i = 1; i < bodies.size(); ++i)
        records += record(0x003C, bodies.at(i));
    return records;
}

QByteArray cell(int row, int column, quint16 type, const QByteArray &value, quint16 xf = 0)
{
    return record(type, u16(quint16(row)) + u16(quint16(column)) + u16(xf) + value);
}
QByteArray shared(int row, int column, int index)
{
    return cell(row, column, 0x00FD, u32(quint32(index))); // 14 bytes
}

QByteArray workbook(const QStringList &strings, const QByteArray &cells)
{
    return compoundFile(
        workbookStream(8, record(0x0042, u16(1200)) + sharedStrings(strings), cells),
        QStringLiteral("Workbook"));
}

// One string of 65,535 characters; a short code in column A, the long string in B to H of
// every row (or, `skipped`, in rows without a code), up to 1 MB.
QByteArray longString(bool skipped)
{
    const QStringList strings{QString(65535, u'x'), QStringLiteral("A")};
    QByteArray cells;
    for (int row = 1; cells.size() < Megabyte - 65536; ++row) {
        if (!skipped)
            cells += shared(row, 0, 1);
        for (int column = 1; column < 8; ++column)
            cells += shared(row, column, 0);
    }
    return workbook(strings, cells + shared(60000, 0, 1));
}

// Rows with a code, a Chinese name of 255 characters, a model and a remark of their own, and
// three numbers, up to 1 MB.
QByteArray distinctStrings()
{
    QStringList strings;
    QByteArray cells;
    qsizetype characters = 0; // the shared strings' bytes
    for (int row = 1; row < 10000 && cells.size() + characters < Megabyte; ++row) {
        const QString n = QString::number(row);
        const int first = int(strings.size());
        strings << QStringLiteral("W") + n << (QStringLiteral("铜版纸") + n).repeated(30).left(255)
                << QStringLiteral("787×1092-") + n << QStringLiteral("备注") + n;
        for (qsizetype i = first; i < strings.size(); ++i)
            characters += 3 + 2 * strings.at(i).size();
        cells += shared(row, 0, first) + shared(row, 1, first + 1) + shared(row, 2, first + 2) +
                 shared(row, 7, first + 3);
        for (int column = 4; column < 7; ++column)
            cells += cell(row, column, 0x027E, u32(quint32(row + column) << 2 | 2));
    }
    return workbook(strings, cells);
}

// Rows of numbers in every column, the code among them, up to 1 MB.
QByteArray manyNumbers()
{
    QByteArray cells;
    for (int row = 1; row < 10000 && cells.size() < Megabyte; ++row)
        for (int column = 0; column < 8; ++column)
            cells += cell(row, column, 0x0203, number(row * 8 + column + 0.25));
    return workbook({}, cells);
}

void importEach(benchmark::State &state, const QByteArray &bytes)
{
    ProgramFixture &program = fixture();
    const QString file = program.database().home() + QStringLiteral("bench.xls");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        state.SkipWithError("workbook not written");
        return;
    }
    out.close();
    WorkTable work(StockInKind());
    int lines = 0;
    long grown = 0;
    long trips = 0;
    QString refusal;
    for (auto _ : state) {
        state.PauseTiming();
        work.clear();
        const long before = PeakMemory::reset();
        const long tripsBefore = RawDb::roundTrips();
        state.ResumeTiming();
        try {
            lines = ImportWorkLines(StockInKind(), file, QStringLiteral("RK1"), QDate(2024, 5, 10));
        } catch (const std::runtime_error &error) {
            refusal = QString::fromUtf8(error.what());
        }
        state.PauseTiming();
        trips = RawDb::roundTrips() - tripsBefore;
        grown = std::max(grown, PeakMemory::kilobytes("VmHWM") - before);
        state.ResumeTiming();
    }
    const double megabytes = double(bytes.size()) / Megabyte;
    state.counters["workbook_MB"] = megabytes;
    state.counters["lines"] = lines;
    state.counters["peak_grown_MB_per_MB"] = double(grown) / 1024 / megabytes;
    state.counters["trips"] = double(trips);
    state.SetLabel(refusal.isEmpty() ? std::string("imported") : refusal.toStdString());
}

void BM_LongStringEveryRow(benchmark::State &state)
{
    importEach(state, longString(false));
}
void BM_LongStringRowsSkipped(benchmark::State &state)
{
    importEach(state, longString(true));
}
void BM_DistinctLongNames(benchmark::State &state)
{
    importEach(state, distinctStrings());
}
void BM_ManyNumbers(benchmark::State &state)
{
    importEach(state, manyNumbers());
}

BENCHMARK(BM_LongStringEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongStringRowsSkipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctLongNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyNumbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
