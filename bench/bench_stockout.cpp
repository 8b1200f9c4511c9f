// The stock-out lists, summaries and line query over 200,000 sales documents with 1,000,000
// lines (and 20,000 requisitions with 100,000 lines), each window's query to its first page
// against the same statements through the C library: the sales list with its default filter
// (180 days), the requisition list with its default filter (15 days), both summaries over one
// year, the line query over one month. The fixture is written by set-based statements once per
// run. Runs on the database the environment names (SQLite, or PostgreSQL with
// QUORIN_TEST_PGHOST); with QUORIN_BENCH_PLANS set, prints the PostgreSQL plans of the bare
// statements.
#include "bench/benchsupport.h"
#include "bench/rawselect.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "stockout/ckgl.h"
#include "stockout/ckglll.h"
#include "stockout/ckmxcx.h"
#include "stockout/khsphz.h"
#include "stockout/sphzcx.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int Documents = 200000;
constexpr int LinesPerDocument = 5;
constexpr int Requisitions = 20000;
constexpr int Customers = 500;
constexpr int Goods = 300;
constexpr int Days = 730; // the documents spread over two years back from today
constexpr int PageRows = 100;

std::unique_ptr<ProgramFixture> program;

bool postgres()
{
    return program->database().isPostgres();
}

void run(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw std::runtime_error((q.lastError().text() + QLatin1Char(' ') + sql).toStdString());
}

// Rows 1..count of a set-based insert.
QString series(int count)
{
    return postgres() ? QStringLiteral("select g from generate_series(1,%1) g").arg(count)
                      : QStringLiteral("with recursive s(g) as (select 1 union all select g+1 "
                                       "from s where g<%1) select g from s")
                            .arg(count);
}

QString number(const QString &prefix, const QString &g)
{
    if (postgres())
        return QStringLiteral("'%1'||lpad((%2)::text,13,'0')").arg(prefix, g);
    // Built without arg(): "%01" would read as a place marker.
    return QLatin1Char('\'') + prefix + QStringLiteral("'||printf('%013d',") + g + QLatin1Char(')');
}

QString daysBack(const QString &g)
{
    return postgres()
               ? QStringLiteral("(current_date - ((%1) % %2))::timestamp").arg(g).arg(Days)
               : QStringLiteral("date('now','localtime','-'||((%1) % %2)||' days')||' 00:00:00'")
                     .arg(g)
                     .arg(Days);
}

// Every customer buys twenty of the goods, as a printing factory's customers buy their own
// products.
void fill()
{
    const std::unique_ptr<Connection> c = program->database().openServer();
    QSqlQuery q(c->database());
    const QString customer = QStringLiteral("((%1) % %2)").arg(QStringLiteral("g")).arg(Customers);
    run(q, QStringLiteral("insert into dd_khmcb(khbh,khmc,pyzjh,lxdh) select 'K'||g,'客户'||g,"
                          "'KH'||g,'0571-'||g from (%1) t")
               .arg(series(Customers)));
    run(q, QStringLiteral("insert into dd_ckhzb(xsdh,khbh,khmc,pyzjh,lxdh,sl,je,bcskje,yqqzje,"
                          "ljqkje,drq,czy,ywy,bzsm) select %1,'K'||%2,'客户'||%2,'KH'||%2,'0571-'"
                          "||%2,10,250,100,0,150,%3,'张三','李四','' from (%4) t")
               .arg(number(QStringLiteral("CK"), QStringLiteral("g")), customer,
                    daysBack(QStringLiteral("g")), series(Documents)));
    // Line g belongs to document (g-1)/5+1.
    const QString document = QStringLiteral("((g-1)/%1+1)").arg(LinesPerDocument);
    const QString lineCustomer = QStringLiteral("(%1 % %2)").arg(document).arg(Customers);
    const QString goods = QStringLiteral("((%1*7+g % 20) % %2)").arg(lineCustomer).arg(Goods);
    run(q, QStringLiteral("insert into dd_ckmxb(xsdh,khbh,khmc,lxdh,spbh,spmc,xhgg,dw,sl,dj,je,"
                          "jhdj,drq,czy,bzsm,ckmc) select %1,'K'||%2,'客户'||%2,'0571-'||%2,"
                          "'P'||%3,'产品'||%3,'A4','张',2,25,50,18,%4,'张三','','' from (%5) t")
               .arg(number(QStringLiteral("CK"), document), lineCustomer, goods, daysBack(document),
                    series(Documents * LinesPerDocument)));
    run(q, QStringLiteral("insert into dd_ckhzbll(xsdh,khbh,khmc,pyzjh,sl,je,drq,czy) select %1,"
                          "'Y'||(g % 40),'员工'||(g % 40),'YG',5,50,%2,'张三' from (%3) t")
               .arg(number(QStringLiteral("LL"), QStringLiteral("g")),
                    daysBack(QStringLiteral("g")), series(Requisitions)));
    run(q,
        QStringLiteral("insert into dd_ckmxbll(xsdh,khbh,khmc,spbh,spmc,sl,dj,je,drq,czy) "
                       "select %1,'Y','员工','M'||(g % 200),'物料',1,10,10,%2,'张三' from (%3) t")
            .arg(number(QStringLiteral("LL"), document), daysBack(document),
                 series(Requisitions * LinesPerDocument)));
    run(q, QStringLiteral("analyze"));
}

void ensureFixture()
{
    if (program)
        return;
    program = std::make_unique<ProgramFixture>();
    OperatorId = QStringLiteral("001");
    OperatorName = DocumentMaker = QStringLiteral("张三");
    OperatorScope = QStringLiteral("所有");
    fill();
}

QByteArray date(int back)
{
    return QDate::currentDate().addDays(-back).toString(Qt::ISODate).toUtf8() + " 00:00:00";
}

// One window's statements with its filter as the benchmark sets it (empty search boxes add no
// condition): the list to its first page, the totals, and for a document list the lines of the
// first document.
struct Bare
{
    QString list;
    QString totals;
    QString lines; // empty: none
    int back;      // days back of the date filter
};

const QString Measures = QStringLiteral(
    "sum(sl-thsl) as expr1001,sum(je-thje) as expr1002,sum( (dj-jhdj)*(sl-thsl) ) as expr1003 ");

Bare bareOf(int which)
{
    const QString where = QStringLiteral(" where drq>= :rq0 and drq<= :rq1 ");
    const QString limit = QStringLiteral(" limit %1").arg(PageRows);
    const auto documents = [&](const QString &head, const QString &body, int back) {
        return Bare{
            QStringLiteral("select * from ") + head + where + QStringLiteral("order by xsdh") +
                limit,
            QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from ") + head + where,
            QStringLiteral("select * from %1 where xsdh= :number order by iid").arg(body), back};
    };
    switch (which) {
    case 0:
        return documents(QStringLiteral("dd_ckhzb"), QStringLiteral("dd_ckmxb"), 180);
    case 1:
        return documents(QStringLiteral("dd_ckhzbll"), QStringLiteral("dd_ckmxbll"), 15);
    case 2:
    case 3: {
        // Grouped and ordered as the window shows its rows.
        const QString groups = which == 2 ? QStringLiteral("spbh,spmc,xhgg")
                                          : QStringLiteral("spbh,spmc,xhgg,khbh,khmc");
        return {QStringLiteral("select %1,%2from dd_ckmxb%3group by %1 order by %1")
                        .arg(groups, Measures, where) +
                    limit,
                QStringLiteral("select %1from dd_ckmxb%2").arg(Measures, where), QString(), 365};
    }
    default:
        return {QStringLiteral("select * from dd_ckmxb") + where +
                    QStringLiteral("order by xsdh,iid") + limit,
                QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from dd_ckmxb") +
                    where,
                QString(), 30};
    }
}

// The window's statements through the C library.
void BM_Bare(benchmark::State &state)
{
    ensureFixture();
    const Bare bare = bareOf(static_cast<int>(state.range(0)));
    const Connection &c = *dbhouse->adoconn;
    RawDb::Select list(c, bare.list), totals(c, bare.totals);
    std::unique_ptr<RawDb::Select> lines;
    if (!bare.lines.isEmpty())
        lines = std::make_unique<RawDb::Select>(c, bare.lines);
    for (RawDb::Select *q : {&list, &totals}) {
        q->bind(QStringLiteral("rq0"), date(bare.back));
        q->bind(QStringLiteral("rq1"), date(0));
    }
    long sink = 0;
    long shown = 0;
    for (auto _ : state) {
        QByteArray first;
        shown = list.run(&sink, 0, lines ? &first : nullptr);
        totals.run(&sink);
        if (lines) {
            lines->bind(QStringLiteral("number"), first);
            lines->run(&sink);
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["rows"] = static_cast<double>(shown);
}

template <class Window, class T> void measure(benchmark::State &state, T *&instance)
{
    ensureFixture();
    auto *window = instance = new Window;
    auto *from = window->template findChild<QLineEdit *>(QStringLiteral("Edit2"));
    if (state.range(0) > 0)
        from->setText(QDate::currentDate().addDays(-state.range(0)).toString(Qt::ISODate));
    for (auto _ : state)
        window->BitBtn1Click();
    const auto *grid = window->template findChild<ListGrid *>(QStringLiteral("dbgrid3"));
    if (!grid)
        grid = window->template findChild<ListGrid *>();
    state.counters["rows"] = grid->dataset()->fetchedCount();
    window->close();
    delete window;
}

void BM_SalesList(benchmark::State &state)
{
    measure<TFormckgl>(state, Formckgl);
}
void BM_RequisitionList(benchmark::State &state)
{
    measure<TFormckglll>(state, Formckglll);
}
void BM_GoodsSummary(benchmark::State &state)
{
    measure<TFormsphzcx>(state, Formsphzcx);
}
void BM_CustomerSummary(benchmark::State &state)
{
    measure<TFormkhsphz>(state, Formkhsphz);
}
void BM_LineQuery(benchmark::State &state)
{
    measure<TFormckmxcx>(state, Formckmxcx);
}

// The plans of the bare statements, to read where the time goes.
void BM_Plans(benchmark::State &state)
{
    ensureFixture();
    for (auto _ : state) {
    }
    if (!postgres() || qEnvironmentVariableIsEmpty("QUORIN_BENCH_PLANS"))
        return;
    QSqlDatabase db = dbhouse->adoconn->database();
    for (int which = 0; which < 5; ++which) {
        const Bare bare = bareOf(which);
        for (const QString &sql : {bare.list, bare.totals}) {
            // A statement with parameters cannot be explained as prepared: the values go in
            // as the benchmark's own literals.
            QString literal = sql;
            literal.replace(QStringLiteral(":rq0"), QLatin1Char('\'') +
                                                        QString::fromUtf8(date(bare.back)) +
                                                        QLatin1Char('\''));
            literal.replace(QStringLiteral(":rq1"),
                            QLatin1Char('\'') + QString::fromUtf8(date(0)) + QLatin1Char('\''));
            QSqlQuery q(db);
            q.exec(QStringLiteral("explain (analyze, buffers) ") + literal);
            std::printf("-- %s\n", qPrintable(sql));
            while (q.next())
                std::printf("%s\n", qPrintable(q.value(0).toString()));
        }
    }
}

constexpr int SalesDefault = 0, RequisitionDefault = 0, Year = 365, Month = 30;

BENCHMARK(BM_Bare)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SalesList)
    ->Arg(SalesDefault)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RequisitionList)
    ->Arg(RequisitionDefault)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GoodsSummary)
    ->Arg(Year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CustomerSummary)
    ->Arg(Year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LineQuery)
    ->Arg(Month)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Plans)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { program.reset(); });
}
