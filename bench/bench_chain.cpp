// Re-saving, and deleting, the oldest of 2,000 stock-in documents of one supplier, so that the
// debts of every later document change, through the save and delete services against a bare
// sequence, prepared once, that writes the same rows: the document, the partner's totals and
// the debts of the documents after it, sent as one batch on both sides.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawstatement.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stockin/stockinkind.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Documents = 2000;
// Each delete takes the oldest document away, for the service and the bare side in turns.
constexpr int Deletes = 20;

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
        .bind(0, 10.0 * (Documents + 2 * Deletes))
        .exec();
    Statement(server, QStringLiteral("insert into dd_kcb(spbh,kcsl) values('W',0)")).exec();
    Statement header(server, QStringLiteral("insert into dd_rkhzb(ddbh,khbh,khmc,drq,sl,je,yqqzje,"
                                            "bcfkje,ljqkje,chainseq) values(:n,'G1','甲',:d,1,10,"
                                            ":b,0,:a,:s)"));
    Statement line(server, QStringLiteral("insert into dd_rkmxb(ddbh,khbh,spbh,spmc,sl,dj,je,drq) "
                                          "values(:n,'G1','W','物料',1,10,10,:d)"));
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < Documents + 2 * Deletes; ++i) {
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
    execSql(server, current->database().isPostgres()
                        ? QStringLiteral("set synchronous_commit to off")
                        : QStringLiteral("pragma synchronous=off"));
    RawDb::watch(server);
    return *current;
}

// The bare statements of a changed document: its header and the partner's total, then the
// partner's documents in save order, each later one's debts written anew in one batch.
struct BareChain
{
    explicit BareChain(const Connection &c)
        : server(c), lock(c, QStringLiteral("update dd_gysmcb set gysbh=gysbh where gysbh= :k")),
          amount(c, QStringLiteral("update dd_rkhzb set je= :je where ddbh= :n")),
          deleteLines(c, QStringLiteral("delete from dd_rkmxb where ddbh= :n")),
          deleteHeader(c, QStringLiteral("delete from dd_rkhzb where ddbh= :n")),
          totals(c, QStringLiteral("update dd_gysmcb set zjhje=(select sum(je) from dd_rkhzb "
                                   "where khbh= :k) where gysbh= :k")),
          documents(c, QStringLiteral("select ddbh,je,bcfkje from dd_rkhzb where khbh= :k "
                                      "order by chainseq")),
          debts(c, QStringLiteral("update dd_rkhzb set yqqzje= :b,ljqkje= :a where ddbh= :n"))
    {}

    void rechain()
    {
        double debt = 100;
        std::vector<std::pair<QByteArray, double>> rows;
        for (bool row = documents.run({"G1"}); row; row = documents.next())
            rows.emplace_back(documents.text(0), documents.real(1) - documents.real(2));
        std::vector<std::vector<RawDb::Value>> changed;
        changed.reserve(rows.size());
        for (const auto &[number, change] : rows) {
            changed.push_back({debt, debt + change, number});
            debt += change;
        }
        debts.runAll(changed);
        totals.run({"G1"});
    }

    const Connection &server;
    RawDb::Prepared lock, amount, deleteLines, deleteHeader, totals, documents, debts;
};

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

DocHeader oldest()
{
    DocHeader h;
    h.number = QString::fromLatin1(numberOf(0));
    h.date = QDate(2024, 1, 1);
    h.partnerCode = QStringLiteral("G1");
    h.partnerName = QStringLiteral("甲");
    return h;
}

void reportStatements(benchmark::State &state, long before)
{
    state.counters["round_trips"] =
        static_cast<double>(RawDb::roundTrips() - before) / static_cast<double>(state.iterations());
}

// The amount of the oldest document changes at each save, so every later debt changes.
void BM_ResaveOldest(benchmark::State &state)
{
    fixture();
    BareChain bare(*dbhouse->adoconn);
    double amount = 10;
    // A re-save carries the version of the document as last saved, as the editor does.
    DocHeader header = oldest();
    const long before = RawDb::roundTrips();
    compareInTurns(
        state,
        [&] {
            amount = amount == 10 ? 11 : 10;
            lines(amount);
            header.version = SaveDocument(StockInKind(), header, true).version;
        },
        [&] {
            amount = amount == 10 ? 11 : 10;
            RawDb::begin(bare.server);
            bare.lock.run({"G1"});
            bare.amount.run({amount, numberOf(0)});
            bare.rechain();
            RawDb::commit(bare.server);
        });
    reportStatements(state, before);
}
BENCHMARK(BM_ResaveOldest)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DeleteOldest(benchmark::State &state)
{
    fixture();
    BareChain bare(*dbhouse->adoconn);
    int service = 0;
    int raw = 1;
    const long before = RawDb::roundTrips();
    compareInTurns(
        state,
        [&] {
            DeleteDocument(StockInKind(), QString::fromLatin1(numberOf(service)));
            service += 2;
        },
        [&] {
            RawDb::begin(bare.server);
            bare.lock.run({"G1"});
            bare.deleteLines.run({numberOf(raw)});
            bare.deleteHeader.run({numberOf(raw)});
            bare.rechain();
            RawDb::commit(bare.server);
            raw += 2;
        });
    reportStatements(state, before);
}
BENCHMARK(BM_DeleteOldest)->Unit(benchmark::kMillisecond)->Iterations(Deletes);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
