// The stock list on 50,000 stock rows joined to 50,000 goods: its query to the first page
// (list statement and totals, as "查询" runs them) against the list statement's first 100 rows
// and the totals statement through the C library. Runs on the database the environment names
// (SQLite, or PostgreSQL with QUORIN_TEST_PGHOST).
#include "bench/benchsupport.h"
#include "bench/rawselect.h"
#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "platform/os/os.h"
#include "stock/kccxr.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Rows = 50000;

const QString ListSql = QStringLiteral(
    "select dd_kcb.iid,dd_kcb.ckmc,dd_spmcb.spbh,dd_spmcb.jhdj,dd_spmcb.spmc,dd_spmcb.xhgg,"
    "dd_spmcb.dw,dd_kcb.kcsl, (dd_kcb.kcsl*dd_spmcb.jhdj) as expr1001 ,dd_kcb.kczt,dd_kcb.sx,"
    "dd_kcb.xx,dd_spmcb.qx,dd_spmcb.qxdw  ,dd_kcb.scrq,dd_kcb.yxrq,dd_kcb.ph,dd_spmcb.pzwh,"
    "dd_spmcb.cd   from dd_spmcb,dd_kcb where   dd_spmcb.spbh=dd_kcb.spbh  order by "
    "dd_spmcb.spbh,dd_spmcb.spmc  ");
const QString TotalsSql =
    QStringLiteral("select sum(dd_kcb.kcsl) as expr1001,sum(dd_kcb.kcsl*dd_spmcb.jhdj) as expr1002 "
                   "from dd_spmcb, dd_kcb where  dd_spmcb.spbh=dd_kcb.spbh  ");

std::unique_ptr<ProgramFixture> program;

void fill()
{
    Connection &c = *dbhouse->adoconn;
    Transaction tx(c);
    QSqlQuery goods(c.database());
    goods.prepare(QStringLiteral("insert into dd_spmcb (spbh, spmc, xhgg, dw, jhdj, wlorcp, pyzjh) "
                                 "values (?, ?, ?, '张', ?, '物料', ?)"));
    QSqlQuery stock(c.database());
    stock.prepare(QStringLiteral("insert into dd_kcb (spbh, spmc, kcsl, ph, sx, xx) "
                                 "values (?, ?, ?, ?, 100, 10)"));
    for (int r = 0; r < Rows; ++r) {
        const QString code = QStringLiteral("W%1").arg(r, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("铜版纸%1克").arg(r % 400);
        goods.addBindValue(code);
        goods.addBindValue(name);
        goods.addBindValue(QStringLiteral("787×1092"));
        goods.addBindValue(12.25 + r % 7);
        goods.addBindValue(QStringLiteral("TBZ%1").arg(r % 400));
        goods.exec();
        stock.addBindValue(code);
        stock.addBindValue(name);
        stock.addBindValue(r % 211 - 5.5);
        stock.addBindValue(QStringLiteral("P%1").arg(r % 900));
        stock.exec();
    }
    tx.commit();
    QSqlQuery analyze(c.database());
    analyze.exec(QStringLiteral("analyze"));
}

void ensureFixture()
{
    if (program)
        return;
    program = std::make_unique<ProgramFixture>(true);
    fill();
}

void BM_BareFirstPage(benchmark::State &state)
{
    ensureFixture();
    const Connection &c = *dbhouse->adoconn;
    RawDb::Select list(c, ListSql + QStringLiteral(" limit 100"));
    RawDb::Select totals(c, TotalsSql);
    long sink = 0;
    for (auto _ : state) {
        list.run(&sink);
        totals.run(&sink);
    }
    benchmark::DoNotOptimize(sink);
}

// "查询" of the stock list: the list opened to its first rows and the totals in the status
// bar; arg 1 also paints the first page of the grid.
void BM_StockListFirstPage(benchmark::State &state)
{
    ensureFixture();
    Formkccxr = new TFormkccxr;
    Formkccxr->resize(1200, 800);
    for (auto _ : state) {
        Formkccxr->BitBtn38Click();
        if (state.range(0) == 1)
            benchmark::DoNotOptimize(Formkccxr->dbgrid1->grab());
    }
    state.counters["rows_fetched"] = dbhouse->qkcr->fetchedCount();
    delete Formkccxr;
}

BENCHMARK(BM_BareFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockListFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { program.reset(); });
}
