// The upgrade of a database of the release before versions were recorded, as the first
// workstation's login runs it: 1,000 customers, 1,000 suppliers and 1,000,000 documents
// (PartiesFill) with their lines, ledger rows and returns; one document total and one ledger
// amount in ten finer than a cent; the debts on the documents and the partners' totals never
// counted; no version recorded and (SQLite) the date-time columns declared "text". So every
// step works on every row: the copy aside (SQLite), the tables made anew (SQLite), the amounts
// stored in cents, every partner's totals recounted and every debt written. Each run upgrades a
// database filled for it, the filling untimed. QUORIN_UPGRADE_DOCUMENTS sets the documents of
// each side for a smaller run (default 500,000). Runs on the database the environment names.
#include "bench/partiesfill.h"
#include "core/databaseupgrade.h"
#include "core/dbware.h"
#include "platform/db/connection.h"
#include "schema/schemaversion.h"
#include "tests/support/previousversion.h"
#include "tests/support/programfixture.h"
#include "tests/support/sql.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

int documents()
{
    const int asked = qEnvironmentVariableIntValue("QUORIN_UPGRADE_DOCUMENTS");
    return asked > 0 ? asked : PartiesFill::Documents;
}

// A database as the earlier release left it, its server connection opened again.
void fillPrevious(ProgramFixture &program)
{
    {
        const auto server = program.database().openServer();
        {
            Transaction transaction(*server);
            QSqlQuery q(server->database());
            PartiesFill::fill(q, ServerSeries{program.database().isPostgres()}, documents());
            for (const char *sql : {"update dd_rkhzb set je=je+0.005 where ddbh like '%0'",
                                    "update dd_ckhzb set je=je-0.005 where xsdh like '%7'",
                                    "update dd_hkb set hkje=hkje+0.004 where zddh like '%3'"})
                execSql(*server, QString::fromLatin1(sql));
            transaction.commit();
        }
        PreviousVersion::declare(*server);
        execSql(*server, program.database().isPostgres() ? QStringLiteral("vacuum analyze")
                                                         : QStringLiteral("analyze"));
    }
    dbhouse->adoconn->close();
    if (!dbhouse->adoconn->open())
        throw std::runtime_error(dbhouse->adoconn->lastError().toStdString());
}

void BM_Upgrade(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<ProgramFixture>();
        fillPrevious(*program);
        state.ResumeTiming();
        const QString refusal =
            DatabaseUpgrade::bring(*dbhouse->adoconn, Schema::Kind::Server).refusal;
        state.PauseTiming();
        if (!refusal.isEmpty() ||
            selectValue(*dbhouse->adoconn, QStringLiteral("select version from dd_schemaversion"))
                    .toInt() != Schema::CurrentVersion)
            state.SkipWithError(qPrintable(QStringLiteral("not upgraded: ") + refusal));
        program.reset();
        state.ResumeTiming();
    }
    state.counters["documents"] = 2.0 * documents();
}
BENCHMARK(BM_Upgrade)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
