// The stock-out lists, summaries and line query over 200,000 sales documents with 1,000,000
// lines (and 20,000 requisitions with 100,000 lines), each window's query to its first page
// against its bare statements: the sales list with its default filter (180 days), the
// requisition list with its default filter (15 days), both summaries over one year, the line
// query over one month. The fixture is written by set-based statements once per run. Runs on
// the database the environment names (SQLite, or PostgreSQL with QUORIN_TEST_PGHOST); with
// QUORIN_BENCH_PLANS set, prints the PostgreSQL plans of the bare statements.
#include "bench/benchsupport.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "platform/db/dataset.h"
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
#include <QSqlRecord>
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

QVariant date(int back)
{
    const QDateTime day(QDate::currentDate().addDays(-back), QTime(0, 0));
    return postgres() ? QVariant(day)
                      : QVariant(day.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// One window's bare statements: the list to its first page, the totals, and for a document
// list the lines of the first document.
struct Bare
{
    QString list;
    QString totals;
    QString lines; // empty: none
    QVariantHash parameters;
};

const QString Customer =
    QStringLiteral(" (khbh like :khbh or khmc like :khmc or pyzjh like :pyzjh ) ");
const QString Measures = QStringLiteral(
    "sum(sl-thsl) as expr1001,sum(je-thje) as expr1002,sum( (dj-jhdj)*(sl-thsl) ) as expr1003 ");

Bare bareOf(int which)
{
    const QVariantHash anyCustomer{{"khbh", "%"}, {"khmc", "%%"}, {"pyzjh", "%%"}};
    const auto dated = [](QVariantHash p, int back) {
        p.insert(QStringLiteral("rq0"), date(back));
        p.insert(QStringLiteral("rq1"), date(0));
        return p;
    };
    const QString dates = QStringLiteral(" and drq>= :rq0  and drq<= :rq1 ");
    const QString limit = QStringLiteral(" limit %1").arg(PageRows);
    switch (which) {
    case 0:
        return {QStringLiteral("select * from dd_ckhzb where ") + Customer + dates +
                    QStringLiteral(" order by xsdh") + limit,
                QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from dd_ckhzb "
                               "where ") +
                    Customer + dates,
                QStringLiteral("select * from dd_ckmxb where xsdh= :number order by iid "),
                dated(anyCustomer, 180)};
    case 1:
        return {QStringLiteral("select * from dd_ckhzbll where ") + Customer + dates +
                    QStringLiteral(" order by xsdh") + limit,
                QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from dd_ckhzbll "
                               "where ") +
                    Customer + dates,
                QStringLiteral("select * from dd_ckmxbll where xsdh= :number order by iid "),
                dated(anyCustomer, 15)};
    case 2:
    case 3: {
        const QString goods =
            QStringLiteral("(spbh like :spbh or spmc like :spmc or xhgg like :xhgg ) ");
        const QString groups = which == 2 ? QStringLiteral("spbh,spmc,xhgg")
                                          : QStringLiteral("khbh,khmc,spbh,spmc,xhgg");
        return {QStringLiteral("select %1,%2from dd_ckmxb where %3%4 group by %1 order by "
                               "spbh,spmc")
                        .arg(groups, Measures, goods, dates) +
                    limit,
                QStringLiteral("select %1from dd_ckmxb where %2%3").arg(Measures, goods, dates),
                QString(), dated({{"spbh", "%"}, {"spmc", "%"}, {"xhgg", "%"}}, 365)};
    }
    default:
        return {QStringLiteral("select * from dd_ckmxb where (khbh like :khbh or khmc like :khmc "
                               "or lxdh like :lxdh )") +
                    dates + QStringLiteral(" order by xsdh,iid") + limit,
                QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from dd_ckmxb "
                               "where (khbh like :khbh or khmc like :khmc or lxdh like :lxdh )") +
                    dates,
                QString(), dated({{"khbh", "%"}, {"khmc", "%%"}, {"lxdh", "%%"}}, 30)};
    }
}

void bind(QSqlQuery &q, const QVariantHash &parameters)
{
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        if (q.lastQuery().contains(QLatin1Char(':') + it.key()))
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
}

void BM_Bare(benchmark::State &state)
{
    ensureFixture();
    const Bare bare = bareOf(static_cast<int>(state.range(0)));
    QSqlDatabase db = dbhouse->adoconn->database();
    QSqlQuery list(db), totals(db), lines(db);
    for (QSqlQuery *q : {&list, &totals, &lines})
        q->setForwardOnly(true);
    list.prepare(bare.list);
    totals.prepare(bare.totals);
    if (!bare.lines.isEmpty())
        lines.prepare(bare.lines);
    for (auto _ : state) {
        bind(list, bare.parameters);
        list.exec();
        QString first;
        while (list.next()) {
            if (first.isEmpty() && !bare.lines.isEmpty())
                first = list.value(QStringLiteral("xsdh")).toString();
            for (int c = 0; c < list.record().count(); ++c)
                benchmark::DoNotOptimize(list.value(c));
        }
        bind(totals, bare.parameters);
        totals.exec();
        totals.next();
        benchmark::DoNotOptimize(totals.value(0));
        totals.finish();
        if (!bare.lines.isEmpty()) {
            lines.bindValue(QStringLiteral(":number"), first);
            lines.exec();
            while (lines.next())
                benchmark::DoNotOptimize(lines.value(0));
        }
    }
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
            for (auto it = bare.parameters.cbegin(); it != bare.parameters.cend(); ++it) {
                const QString value =
                    it.value().typeId() == QMetaType::QDateTime
                        ? it.value().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : it.value().toString();
                literal.replace(QLatin1Char(':') + it.key(),
                                QLatin1Char('\'') + value + QLatin1Char('\''));
            }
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
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SalesList)
    ->Arg(SalesDefault)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RequisitionList)
    ->Arg(RequisitionDefault)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GoodsSummary)
    ->Arg(Year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CustomerSummary)
    ->Arg(Year)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LineQuery)
    ->Arg(Month)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Plans)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { program.reset(); });
}
