// Opening and walking a Dataset against a bare forward-only QSqlQuery walk of the same
// statement, and the Dataset's memory per row against the size of the row's values.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/os/os.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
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
    Transaction tx(*f.connection);
    QSqlQuery insert(f.connection->database());
    QStringList names, marks;
    for (int c = 1; c < Columns; ++c) {
        names << QStringLiteral("c%1").arg(c);
        marks << QStringLiteral("?");
    }
    insert.prepare(QStringLiteral("insert into bench (%1) values (%2)")
                       .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    double valueBytes = 0;
    for (int r = 0; r < rows; ++r) {
        double bytes = 8; // iid
        for (int c = 1; c < Columns; ++c) {
            if (c % 3 == 0) {
                const QString t = text(r, c);
                insert.addBindValue(t);
                bytes += 2.0 * static_cast<double>(t.size());
            } else if (c % 3 == 1) {
                insert.addBindValue(r * c);
                bytes += 8;
            } else {
                insert.addBindValue(r * 0.25 + c);
                bytes += 8;
            }
        }
        insert.exec();
        valueBytes += bytes;
    }
    tx.commit();
    f.rows = rows;
    f.valueBytesPerRow = valueBytes / rows;
    return f;
}

const QString statement = QStringLiteral("select * from bench order by iid");

void BM_BareWalk(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QSqlQuery q(f.connection->database());
        q.setForwardOnly(true);
        q.exec(statement);
        while (q.next())
            for (int c = 0; c < Columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DatasetOpenAndWalk(benchmark::State &state)
{
    Fixture &f = fixture(static_cast<int>(state.range(0)));
    // The data module's datasets live for the whole run and are opened again and again.
    Dataset d(f.connection.get(), QStringLiteral("bench"));
    d.setSql(statement);
    const size_t before = mallinfo2().uordblks;
    d.open();
    const double bytesPerRow = static_cast<double>(mallinfo2().uordblks - before) / f.rows;
    for (auto _ : state) {
        d.open();
        for (d.first(); !d.eof(); d.next())
            for (int c = 0; c < Columns; ++c)
                benchmark::DoNotOptimize(d.value(c));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes_per_row"] = bytesPerRow;
    state.counters["value_bytes_per_row"] = f.valueBytesPerRow;
    state.counters["memory_ratio"] = bytesPerRow / f.valueBytesPerRow;
}

BENCHMARK(BM_BareWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetOpenAndWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
