// Saving a 50-line stock-in document through the save service (new, then re-save) against the
// bare statements of the same sequence in one transaction, each prepared once per connection,
// the two in turns; and the stock-in list over 100,000 documents and 1,000,000 lines with its
// default filter to the first page, against its bare statements.
// QUORIN_BENCH_DELAY_US=250 puts 0.25 ms each way between both sides and the PostgreSQL server.
#include "bench/barestockin.h"
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawselect.h"
#include "bench/rawstatement.h"
#include "bench/savebench.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/dockind.h"
#include "documents/docsave.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/os/os.h"
#include "stockin/rkgl.h"
#include "stockin/stockinkind.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Lines = 50;
constexpr int Documents = 100000;
constexpr int ListLines = 1000000;

std::unique_ptr<ProgramFixture> current;
bool listData = false;

ProgramFixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<ProgramFixture>();
    OperatorId = QStringLiteral("001");
    OperatorName = DocumentMaker = OperatorScope = QStringLiteral("所有");
    current->serverExec(
        QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','甲',100)"));
    current->serverExec(
        QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G2','甲',100)"));
    for (int i = 0; i < Lines; ++i)
        current->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:s,0)"),
                            {{"s", QStringLiteral("W%1").arg(i)}});
    SaveBench::fillWorkLines(StockInKind(), Lines);
    SaveBench::commitWithoutDiskWaits();
    SaveBench::settleStatistics();
    RawDb::watch(*dbhouse->adoconn);
    return *current;
}

DocHeader header(const QString &number)
{
    DocHeader h;
    h.number = number;
    h.date = QDate::currentDate();
    h.partnerCode = QStringLiteral("G1");
    h.partnerName = QStringLiteral("甲");
    h.settlement = QStringLiteral("现金");
    h.paid = 10;
    return h;
}

// Numbers of new documents, shared by the service and the bare statements and drawn outside
// the timed saves. A re-save carries the version of the document as last saved, as the editor
// does.
QString nextNumber()
{
    return SaveBench::documentNumber(StockInKind().prefix);
}

// Before any timing: a new document and its re-save stored alike by both sides.
void requireSameRows(SaveBench::BareStockIn &bare)
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    DocHeader h = header(nextNumber());
    const QString number = nextNumber();
    QByteArray version = bare.run(number, false, {});
    h.version = SaveDocument(StockInKind(), h, false).version;
    const QList<SaveBench::StoredTable> tables{
        {QStringLiteral("dd_rkmxb"), QStringLiteral("ddbh"), QStringLiteral("iid")},
        {QStringLiteral("dd_rkhzb"), QStringLiteral("ddbh"), QStringLiteral("ddbh")},
        {QStringLiteral("dd_hkb"), QStringLiteral("qkdh"), QStringLiteral("iid")}};
    const QStringList differing{QStringLiteral("iid"),      QStringLiteral("ddbh"),
                                QStringLiteral("qkdh"),     QStringLiteral("zddh"),
                                QStringLiteral("yqqzje"),   QStringLiteral("ljqkje"),
                                QStringLiteral("chainseq"), QStringLiteral("savetoken")};
    SaveBench::requireSameRows(tables, h.number, number, differing);
    version = bare.run(number, true, version);
    h.version = SaveDocument(StockInKind(), h, true).version;
    SaveBench::requireSameRows(tables, h.number, number, differing);
}

// The service's saves and the bare statements' in turns. In the timed saves the service writes
// for a supplier of its own, of as many documents as the bare side's: each side's document is
// the highest of its supplier, so neither re-chains the other's.
void BM_Save(benchmark::State &state)
{
    fixture();
    const bool resave = state.range(0) == 1;
    SaveBench::BareStockIn bare(*dbhouse->adoconn, *dbhouse->adobd);
    requireSameRows(bare);
    DocHeader h = header(nextNumber());
    h.partnerCode = QStringLiteral("G2");
    QString number = nextNumber();
    QByteArray version;
    if (resave) {
        h.version = SaveDocument(StockInKind(), h, false).version;
        version = bare.run(number, false, {});
    }
    SaveBench::inTurns(
        state,
        [&] {
            if (!resave) {
                h.number = nextNumber();
                number = nextNumber();
            }
        },
        [&] { h.version = SaveDocument(StockInKind(), h, resave).version; },
        [&] { version = bare.run(number, resave, version); });
}

// The listed documents belong to suppliers of their own, so that the saves measured after them
// re-chain no later document.
void fillList()
{
    if (listData)
        return;
    listData = true;
    ProgramFixture &f = fixture();
    const std::unique_ptr<Connection> c = f.database().openServer();
    QSqlQuery q(c->database());
    const bool pg = f.database().isPostgres();
    const QString numbers =
        pg ? QStringLiteral("select g from generate_series(1,%1) g")
           : QStringLiteral("with recursive s(g) as (select 1 union all select g+1 "
                            "from s where g<%1) select g from s");
    const QString number = pg ? QStringLiteral("'RL'||lpad(%1::text,9,'0')")
                              : QStringLiteral("'RL'||printf('%09d',%1)");
    const QString day = pg ? QStringLiteral("(current_date - (%1 % 1000))::timestamp")
                           : QStringLiteral("date('now','-'||(%1 % 1000)||' days')||' 00:00:00'");
    const QString headers =
        QStringLiteral(
            "insert into dd_rkhzb(ddbh,khbh,khmc,pyzjh,sl,je,drq,czy) select %1,'L'||(g % 500),"
            "'名称'||(g % 500),'MC',5,10,%2,'张三' from (%3) t")
            .arg(number.arg(QStringLiteral("g")), day.arg(QStringLiteral("g")),
                 numbers.arg(Documents));
    const QString lines =
        QStringLiteral(
            "insert into dd_rkmxb(ddbh,khbh,khmc,spbh,spmc,sl,dj,je,drq,czy) select %1,"
            "'L'||((g/10) % 500),'名称','W'||(g % 50),'物料',1,2,2,%2,'张三' from (%3) t")
            .arg(number.arg(QStringLiteral("(g/10+1)")), day.arg(QStringLiteral("(g/10+1)")),
                 numbers.arg(ListLines));
    for (const QString &sql : {headers, lines})
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    q.exec(pg ? QStringLiteral("analyze") : QStringLiteral("analyze"));
}

void BM_ListFirstPage(benchmark::State &state)
{
    fillList();
    auto *list = new TFormrkgl;
    for (auto _ : state)
        list->BitBtn1Click();
    state.counters["rows"] = list->headers()->fetchedCount();
    list->close();
    delete list;
}

// The statements the list runs with its default filter, through the C library: the first page
// (100 rows), the totals, the lines of the first document.
void BM_ListBare(benchmark::State &state)
{
    fillList();
    const Connection &c = *dbhouse->adoconn;
    const QString where = QStringLiteral(" where drq>= :rq0 and drq<= :rq1 ");
    RawDb::Select list(c, QStringLiteral("select * from dd_rkhzb") + where +
                              QStringLiteral("order by ddbh limit 100"));
    RawDb::Select sums(
        c, QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from dd_rkhzb") + where);
    RawDb::Select lines(c,
                        QStringLiteral("select * from dd_rkmxb where ddbh= :number order by iid"));
    const QDate today = QDate::currentDate();
    for (RawDb::Select *q : {&list, &sums}) {
        q->bind(QStringLiteral("rq0"),
                today.addDays(-15).toString(Qt::ISODate).toUtf8() + " 00:00:00");
        q->bind(QStringLiteral("rq1"), today.toString(Qt::ISODate).toUtf8() + " 00:00:00");
    }
    long sink = 0;
    long shown = 0;
    for (auto _ : state) {
        QByteArray first;
        shown = list.run(&sink, 0, &first);
        sums.run(&sink);
        lines.bind(QStringLiteral("number"), first);
        lines.run(&sink);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["rows"] = static_cast<double>(shown);
}

BENCHMARK(BM_Save)
    ->ArgName("resave")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Apply(withSpread);
BENCHMARK(BM_ListFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListBare)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
