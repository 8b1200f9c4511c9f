// Opening and walking a Dataset against the raw walk of the same statement through the C
// library (sqlite3_step, libpq), and the Dataset's memory per row against the size of the
// row's values.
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

constexpr int Columns = 20;

struct Fixture
{
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Connection> connection;
    int rows = 0;
    double valueBytesPerRow = 0;
};

QString text(int row, int column)
{
    return QStringLiteral("物料%1-%2").arg(row).arg(column); // 6 to 12 characters
}

std::unique_ptr<Fixture> current;

Fixture &fixture(int rows)
{
    if (!current)
        current = std::make_unique<Fixture>();
    Fixture &f = *current;
    if (f.rows == rows)
        return f;
    f.connection.reset();
    f.database = std::make_unique<TestDatabase>();
    f.connection = f.database->openServer();
    QString ddl = QStringLiteral("create table bench (iid {ID}");
    for (int c = 1; c < Columns; ++c)
        ddl += QStringLiteral(", c%1 %2")
                   .arg(c)
                   .arg(c % 3 == 0   ? QStringLiteral("{T}")
                        : c % 3 == 1 ? QStringLiteral("{I}")
                                     : QStringLiteral("{F}"));
    ddl += QLatin1Char(')');
    execScript(*f.connection, ddl);
    QStringList names;
    QStringList values;
    double valueBytes = 8; // iid
    for (int c = 1; c < Columns; ++c) {
        names << QStringLiteral("c%1").arg(c);
        if (c % 3 == 0) {
            values << QStringLiteral("'物料' || r || '-%1'").arg(c);
            valueBytes += 2.0 * static_cast<double>(text(rows / 2, c).size());
        } else {
            values << (c % 3 == 1 ? QStringLiteral("r * %1").arg(c)
                                  : QStringLiteral("r * 0.25 + %1").arg(c));
            valueBytes += 8;
        }
    }
    execSql(*f.connection,
            QStringLiteral("insert into bench (%1) with recursive s(r) as (select 0 union all "
                           "select r+1 from s where r < %2) select %3 from s")
                .arg(names.join(QLatin1Char(',')))
                .arg(rows - 1)
                .arg(values.join(QLatin1Char(','))));
    // Both sides read a settled server: the table analysed and its rows' visibility recorded,
    // or the server's own analysis arrives at some moment of the run and the first reads of the
    // new rows write to them.
    if (f.database->isPostgres())
        execSql(*f.connection, QStringLiteral("vacuum analyze bench"));
    f.valueBytesPerRow = valueBytes;
    f.rows = rows;
    return f;
}

const QString statement = QStringLiteral("select * from bench order by iid");

// Opened and walked as the windows read it, every value once, through typed reads (arg 1) or as
// a QVariant (arg 0); in turns with the raw walk of the same statement through the C library,
// every value read once as its C type.
void BM_DatasetOpenAndWalk(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    // The data module's datasets live for the whole run and are opened again and again.
    Dataset d(f.connection.get(), QStringLiteral("bench"));
    d.setSql(statement);
    const size_t before = mallinfo2().uordblks;
    d.open();
    const double bytesPerRow = static_cast<double>(mallinfo2().uordblks - before) / f.rows;
    const bool typed = state.range(1) == 1;
    const QByteArray sql = statement.toUtf8();
    long sink = 0;
    const auto walk = [&] {
        d.open();
        for (d.first(); !d.eof(); d.next()) {
            if (!typed) {
                for (int c = 0; c < Columns; ++c)
                    benchmark::DoNotOptimize(d.value(c));
                continue;
            }
            sink += d.field(0).asLargeInt();
            for (int c = 1; c < Columns; ++c) {
                if (c % 3 == 0)
                    sink += d.field(c).asString().size();
                else if (c % 3 == 1)
                    sink += d.field(c).asLargeInt();
                else
                    sink += static_cast<long>(d.field(c).asFloat());
            }
        }
    };
    compareInTurns(state, walk, [&] { RawDb::walk(*f.connection, sql.constData(), &sink); });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes_per_row"] = bytesPerRow;
    state.counters["value_bytes_per_row"] = f.valueBytesPerRow;
    state.counters["memory_ratio"] = bytesPerRow / f.valueBytesPerRow;
}

// Each size's cases run together: the table is made anew when the size changes.
BENCHMARK(BM_DatasetOpenAndWalk)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { current.reset(); });
}
