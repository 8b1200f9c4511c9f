// Re-saving, and deleting, the oldest of 2,000 stock-in documents of one supplier, so that the
// debts of every later document change, through the save and delete services against the bare
// statements of the same save and delete, prepared once, the two in turns: the document, the
// partner's totals and the debts of the documents after it, sent as one batch on both sides.
#include "bench/barestockin.h"
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawstatement.h"
#include "bench/savebench.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stockin/stockinkind.h"
#include "tests/support/programfixture.h"
#include "tests/support/testheader.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Documents = 2000;
// Each delete takes the oldest document away, for the service and the bare side in turns, in
// each repetition after one untimed round.
constexpr int Deletes = 20;
constexpr int Repeats = 5;

std::unique_ptr<ProgramFixture> current;

QByteArray numberOf(int i)
{
    return QByteArrayLiteral("RK240101001") + QByteArray::number(i).rightJustified(4, '0');
}

// Supplier G1 with an opening debt of 100 and its documents of 10 each, in save order.
ProgramFixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<ProgramFixture>();
    OperatorId = QStringLiteral("001");
    OperatorName = DocumentMaker = OperatorScope = QStringLiteral("所有");
    Connection &server = *dbhouse->adoconn;
    Transaction transaction(server);
    Statement(server, QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje,zjhje) "
                                     "values('G1','甲',100, :total)"))
        .bind(0, 10.0 * (Documents + 2 * (Deletes + 1) * Repeats))
        .exec();
    Statement(server, QStringLiteral("insert into dd_kcb(spbh,kcsl) values('W',0)")).exec();
    Statement header(server, QStringLiteral("insert into dd_rkhzb(ddbh,khbh,khmc,drq,sl,je,yqqzje,"
                                            "bcfkje,ljqkje,chainseq) values(:n,'G1','甲',:d,1,10,"
                                            ":b,0,:a,:s)"));
    Statement line(server, QStringLiteral("insert into dd_rkmxb(ddbh,khbh,spbh,spmc,sl,dj,je,drq) "
                                          "values(:n,'G1','W','物料',1,10,10,:d)"));
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < Documents + 2 * (Deletes + 1) * Repeats; ++i) {
        const QString number = QString::fromLatin1(numberOf(i));
        header.bind(0, number)
            .bind(1, day)
            .bind(2, 100.0 + 10 * i)
            .bind(3, 110.0 + 10 * i)
            .bind(4, i + 1)
            .exec();
        line.bind(0, number).bind(1, day).exec();
    }
    Statement(server, QStringLiteral("update dd_kcb set kcsl= :k")).bind(0, Documents).exec();
    transaction.commit();
    SaveBench::commitWithoutDiskWaits();
    SaveBench::settleStatistics();
    RawDb::watch(server);
    return *current;
}

void lines(double amount)
{
    WorkTable work(StockInKind());
    work.clear();
    work.insertLine({{QStringLiteral("spbh"), QStringLiteral("W")},
                     {QStringLiteral("spmc"), QStringLiteral("物料")},
                     {QStringLiteral("sl"), 1.0},
                     {QStringLiteral("dj"), amount},
                     {QStringLiteral("je"), amount}});
}

// The document the service re-saves, written as the bare side writes its own.
DocHeader oldest()
{
    DocHeader h;
    h.number = QString::fromLatin1(numberOf(0));
    h.date = QDate::currentDate();
    h.partnerCode = QStringLiteral("G1");
    h.partnerName = QStringLiteral("甲");
    h.settlement = QStringLiteral("现金");
    h.paid = 10;
    return h;
}

// The service re-saves the oldest document and the bare side the one after it, the amount of
// both changing at each round, so that every later debt changes at each save of either side.
// A re-save carries the version of the document as last saved, as the editor does.
void BM_ResaveOldest(benchmark::State &state)
{
    fixture();
    SaveBench::BareStockIn bare(*dbhouse->adoconn, *dbhouse->adobd);
    // Kept over the repetitions: each goes on from the versions the last one saved.
    static double amount = 10;
    static DocHeader header = oldest();
    static QByteArray version;
    SaveBench::inTurns(
        state,
        [&] {
            amount = amount == 10 ? 11 : 10;
            lines(amount);
        },
        [&] { header.version = SaveDocument(StockInKind(), header, true).version; },
        [&] { version = bare.run(QString::fromLatin1(numberOf(1)), true, version); });
}
BENCHMARK(BM_ResaveOldest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(Repeats)
    ->ReportAggregatesOnly(true)
    ->Apply(withSpread);

// Each side deletes the oldest document left, in turns. The version the service is given is
// read beforehand, as the list that deletes has read it to show the document.
void BM_DeleteOldest(benchmark::State &state)
{
    fixture();
    SaveBench::BareStockIn bare(*dbhouse->adoconn, *dbhouse->adobd);
    // Kept over the repetitions: each goes on with the oldest document left.
    static int next = 2;
    QString ours, oursVersion;
    QByteArray theirs;
    SaveBench::inTurns(
        state,
        [&] {
            ours = QString::fromLatin1(numberOf(next++));
            oursVersion = storedVersion(StockInKind(), ours);
            theirs = numberOf(next++);
        },
        [&] { DeleteDocument(StockInKind(), ours, oursVersion); }, [&] { bare.remove(theirs); });
}
BENCHMARK(BM_DeleteOldest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Deletes)
    ->Repetitions(Repeats)
    ->ReportAggregatesOnly(true)
    ->Apply(withSpread);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
