// Saving a 50-line stock-in document through the save service (new, then re-save) against the
// bare statements of the same sequence in one transaction, each prepared once per connection;
// and the stock-in list over 100,000 documents and 1,000,000 lines with its default filter to
// the first page, against its bare statements.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawselect.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/os/os.h"
#include "stockin/document/dockind.h"
#include "stockin/document/docsave.h"
#include "stockin/document/worktable.h"
#include "stockin/rkgl.h"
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
    for (int i = 0; i < Lines; ++i)
        current->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:s,0)"),
                            {{"s", QStringLiteral("W%1").arg(i)}});
    WorkTable work(StockInKind());
    work.clear();
    for (int i = 0; i < Lines; ++i)
        work.insertLine({{QStringLiteral("spbh"), QStringLiteral("W%1").arg(i)},
                         {QStringLiteral("spmc"), QStringLiteral("物料%1").arg(i)},
                         {QStringLiteral("sl"), 2.0},
                         {QStringLiteral("dj"), 1.25},
                         {QStringLiteral("je"), 2.5}});
    // Both sides commit alike; without waiting for the disk at each commit, the figures show the
    // statements' own cost instead of a loaded disk's.
    execSql(*dbhouse->adoconn, current->database().isPostgres()
                                   ? QStringLiteral("set synchronous_commit to off")
                                   : QStringLiteral("pragma synchronous=off"));
    RawDb::watch(*dbhouse->adoconn);
    return *current;
}

// Numbers of new documents, shared by the service and the bare statements and drawn outside
// the timed saves. Each re-save case saves a document of its own first, the highest number of
// the supplier then, so no later document is re-chained in either case.
QString nextNumber()
{
    static int serial = 0;
    return QStringLiteral("RB%1").arg(++serial, 9, 10, QLatin1Char('0'));
}

void reportRoundTrips(benchmark::State &state, long before)
{
    state.counters["round_trips_per_save"] =
        static_cast<double>(RawDb::roundTrips() - before) / static_cast<double>(state.iterations());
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

void BM_ServiceSave(benchmark::State &state)
{
    fixture();
    const bool resave = state.range(0) == 1;
    QString number = nextNumber();
    if (resave)
        SaveDocument(StockInKind(), header(number), false);
    const long before = RawDb::roundTrips();
    for (auto _ : state) {
        if (!resave) {
            state.PauseTiming();
            number = nextNumber();
            state.ResumeTiming();
        }
        SaveDocument(StockInKind(), header(number), resave);
    }
    reportRoundTrips(state, before);
}

// The statements the service runs for one save, each prepared once on its connection.
class BareSave
{
public:
    BareSave(Connection &server, Connection &local)
        : m_server(server.database()), m_local(local.database())
    {
        const auto prepare = [](QSqlQuery &q, const QString &sql) {
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw std::runtime_error(q.lastError().text().toStdString());
        };
        const std::pair<QSqlQuery *, const char *> statements[] = {
            {&lock, "update dd_gysmcb set gysbh=gysbh where gysbh= :code"},
            {&held, "select count(*) as expr1000 from dd_rkhzb where ddbh= :ddbh"},
            {&stored, "select * from dd_rkhzb where ddbh= :number "},
            {&debt, "select (zjhje-zfkje+qcqkje) as ljqkje from dd_gysmcb where gysbh= :code"},
            {&hadLedger, "select count(*) as expr1001 from dd_hkb where qkdh= :qkdh "},
            {&oldLines, "select spbh,sl from dd_rkmxb where ddbh= :number "},
            {&giveBack, "update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  "},
            {&deleteLines, "delete from dd_rkmxb where ddbh= :number "},
            {&deleteHeader, "delete from dd_rkhzb where ddbh= :number "},
            {&insertLine,
             "insert into dd_rkmxb(ddbh,cgdh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,"
             "sppyzjh,dw,sl,dj,je,czy,drq,bzsm,jhdj,htbh,ddzt,sfzx,scrq,qx,qxdw,yxrq,ph,pzwh,ckmc,"
             "slz,se,skfs) values(:ddbh,:cgdh,:khbh,:khmc,:khdz,:khpyzjh,:lxr,:lxdh,:ywy,:spbh,"
             ":spmc,:xhgg,:sppyzjh,:dw,:sl,:dj,:je,:czy,:drq,:bzsm,:jhdj,:htbh,:ddzt,:sfzx,:scrq,"
             ":qx,:qxdw,:yxrq,:ph,:pzwh,:ckmc,:slz,:se,:skfs)"},
            {&ensureStock,
             "insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,ph,pzwh,cd,ckmc)"
             " values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,:kcje,:scrq,:yxrq,:ph,:pzwh,:cd,"
             ":ckmc ) on conflict (spbh) do nothing"},
            {&raise, "update dd_kcb set kcsl=kcsl+ :t0 where  spbh= :spbh  "},
            {&insertHeader,
             "insert into dd_rkhzb(ddbh,cgdh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,drq,czy,bzsm,htbh,"
             "ckmc,se,skfs,sl,je,ddzt,yqqzje,bcfkje,ljqkje) values(:ddbh,:cgdh,:khbh,:khmc,:khdz,"
             ":pyzjh,:lxr,:lxdh,:ywy,:drq,:czy,:bzsm,:htbh,:ckmc,:se,:skfs,:sl,:je,:ddzt,:yqqzje,"
             ":bcfkje,:ljqkje)"},
            {&ownLedger, "select zddh from dd_hkb where qkdh= :qkdh and xh= :xh order by zddh "},
            {&updateLedger, "update dd_hkb set hkje= :hkje where zddh= :zddh "},
            {&paymentNumber, "select max(zddh) as expr1000 from dd_hkb where zddh like :zddh"},
            {&insertLedger,
             "insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,skfs,xh ) "
             "values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:khmc,:lxdh,:bz,:czy,:bzsm,:khbh,:skfs,:"
             "xh)"},
            {&totalPurchases, "select sum(je) as expr1001 from dd_rkhzb where khbh= :khbh and "
                              "coalesce(sfqc,'')<> :sfqc "},
            {&totalPaid, "select sum(hkje) as expr1001 from dd_hkb where khbh= :khbh and bz= :bz "},
            {&updateTotals, "update dd_gysmcb set zjhje= :total,zfkje= :paid where gysbh= :code "},
            {&later,
             "select ddbh,je,bcfkje,sfqc from dd_rkhzb where ddbh> :number and khbh= :khbh  "
             "order by ddbh "}};
        for (const auto &[query, sql] : statements) {
            *query = QSqlQuery(m_server);
            prepare(*query, QString::fromUtf8(sql));
        }
        workLines = QSqlQuery(m_local);
        prepare(workLines, QStringLiteral("select * from dd_rkmxbls order by iid "));
        stamp = QSqlQuery(m_local);
        prepare(stamp,
                QStringLiteral("update dd_rkmxbls set khbh= :khbh,khmc= :khmc,khdz= :khdz,"
                               "khpyzjh= :khpyzjh,lxr= :lxr,lxdh= :lxdh,ywy= :ywy,htbh= "
                               ":htbh,drq= :drq,ddbh= :ddbh,cgdh= :cgdh,czy= :czy,ckmc= :ckmc "));
    }

    void run(const QString &number, bool resave)
    {
        struct Line
        {
            QString code, name;
            double quantity, price, amount;
        };
        std::vector<Line> lines;
        exec(workLines);
        while (workLines.next())
            lines.push_back({workLines.value(QStringLiteral("spbh")).toString(),
                             workLines.value(QStringLiteral("spmc")).toString(),
                             workLines.value(QStringLiteral("sl")).toDouble(),
                             workLines.value(QStringLiteral("dj")).toDouble(),
                             workLines.value(QStringLiteral("je")).toDouble()});
        double amount = 0, quantity = 0;
        for (const Line &l : lines)
            amount += l.amount, quantity += l.quantity;
        const QString date = QDateTime(QDate::currentDate(), QTime(0, 0))
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QVariant when = m_server.driverName() == QLatin1String("QPSQL")
                                  ? QVariant(QDateTime(QDate::currentDate(), QTime(0, 0)))
                                  : QVariant(date);

        m_server.transaction();
        lock.bindValue(QStringLiteral(":code"), QStringLiteral("G1"));
        exec(lock);
        double before = 0;
        if (resave) {
            stored.bindValue(QStringLiteral(":number"), number);
            exec(stored);
            stored.next();
            before = stored.value(QStringLiteral("yqqzje")).toDouble();
            stored.finish();
        } else {
            held.bindValue(QStringLiteral(":ddbh"), number);
            exec(held);
            held.finish();
            debt.bindValue(QStringLiteral(":code"), QStringLiteral("G1"));
            exec(debt);
            debt.next();
            before = debt.value(0).toDouble();
            debt.finish();
        }
        hadLedger.bindValue(QStringLiteral(":qkdh"), number);
        exec(hadLedger);
        hadLedger.next();
        const bool had = hadLedger.value(0).toInt() > 0;
        hadLedger.finish();
        if (resave) {
            oldLines.bindValue(QStringLiteral(":number"), number);
            exec(oldLines);
            std::vector<std::pair<QString, double>> moves;
            while (oldLines.next())
                moves.emplace_back(oldLines.value(0).toString(), oldLines.value(1).toDouble());
            for (const auto &[code, sl] : moves) {
                giveBack.bindValue(QStringLiteral(":t0"), -sl);
                giveBack.bindValue(QStringLiteral(":spbh"), code);
                exec(giveBack);
            }
            deleteLines.bindValue(QStringLiteral(":number"), number);
            exec(deleteLines);
            deleteHeader.bindValue(QStringLiteral(":number"), number);
            exec(deleteHeader);
        }
        for (const Line &l : lines) {
            const std::pair<const char *, QVariant> values[] = {
                {":ddbh", number},
                {":cgdh", QString()},
                {":khbh", QStringLiteral("G1")},
                {":khmc", QStringLiteral("甲")},
                {":khdz", QString()},
                {":khpyzjh", QStringLiteral("J")},
                {":lxr", QString()},
                {":lxdh", QString()},
                {":ywy", QString()},
                {":spbh", l.code},
                {":spmc", l.name},
                {":xhgg", QString()},
                {":sppyzjh", QString()},
                {":dw", QString()},
                {":sl", l.quantity},
                {":dj", l.price},
                {":je", l.amount},
                {":czy", QStringLiteral("所有")},
                {":drq", when},
                {":bzsm", QString()},
                {":jhdj", 0.0},
                {":htbh", QString()},
                {":ddzt", QStringLiteral("未打印")},
                {":sfzx",
                 m_server.driverName() == QLatin1String("QPSQL") ? QVariant(false) : QVariant(0)},
                {":scrq", QVariant()},
                {":qx", 0},
                {":qxdw", QString()},
                {":yxrq", QVariant()},
                {":ph", QString()},
                {":pzwh", QString()},
                {":ckmc", QString()},
                {":slz", 0.0},
                {":se", 0.0},
                {":skfs", QStringLiteral("现金")}};
            for (const auto &[name, value] : values)
                insertLine.bindValue(QLatin1String(name), value);
            exec(insertLine);
            const std::pair<const char *, QVariant> stock[] = {
                {":spbh", l.code},     {":spmc", l.name},
                {":xhgg", QString()},  {":sppyzjh", QStringLiteral("WL")},
                {":dw", QString()},    {":kcsl", 0.0},
                {":dj", 0.0},          {":kcje", 0.0},
                {":scrq", QVariant()}, {":yxrq", QVariant()},
                {":ph", QString()},    {":pzwh", QString()},
                {":cd", QString()},    {":ckmc", QString()}};
            for (const auto &[name, value] : stock)
                ensureStock.bindValue(QLatin1String(name), value);
            exec(ensureStock);
            raise.bindValue(QStringLiteral(":t0"), l.quantity);
            raise.bindValue(QStringLiteral(":spbh"), l.code);
            exec(raise);
        }
        const double after = before + amount - 10;
        const std::pair<const char *, QVariant> header[] = {{":ddbh", number},
                                                            {":cgdh", QString()},
                                                            {":khbh", QStringLiteral("G1")},
                                                            {":khmc", QStringLiteral("甲")},
                                                            {":khdz", QString()},
                                                            {":pyzjh", QStringLiteral("J")},
                                                            {":lxr", QString()},
                                                            {":lxdh", QString()},
                                                            {":ywy", QString()},
                                                            {":drq", when},
                                                            {":czy", QStringLiteral("所有")},
                                                            {":bzsm", QString()},
                                                            {":htbh", QString()},
                                                            {":ckmc", QString()},
                                                            {":se", 0.0},
                                                            {":skfs", QStringLiteral("现金")},
                                                            {":sl", quantity},
                                                            {":je", amount},
                                                            {":ddzt", QStringLiteral("未打印")},
                                                            {":yqqzje", before},
                                                            {":bcfkje", 10.0},
                                                            {":ljqkje", after}};
        for (const auto &[name, value] : header)
            insertHeader.bindValue(QLatin1String(name), value);
        exec(insertHeader);
        ownLedger.bindValue(QStringLiteral(":qkdh"), number);
        ownLedger.bindValue(QStringLiteral(":xh"), 1);
        exec(ownLedger);
        const QString zddh = ownLedger.next() ? ownLedger.value(0).toString() : QString();
        ownLedger.finish();
        if (!zddh.isEmpty()) {
            updateLedger.bindValue(QStringLiteral(":hkje"), 10.0);
            updateLedger.bindValue(QStringLiteral(":zddh"), zddh);
            exec(updateLedger);
        } else if (!had) {
            const QString prefix = QStringLiteral("CW") +
                                   QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
                                   QStringLiteral("001");
            paymentNumber.bindValue(QStringLiteral(":zddh"), prefix + QLatin1Char('%'));
            exec(paymentNumber);
            const QString highest =
                paymentNumber.next() ? paymentNumber.value(0).toString() : QString();
            paymentNumber.finish();
            const QString zddh = prefix + QString::number(highest.mid(prefix.size()).toInt() + 1)
                                              .rightJustified(5, QLatin1Char('0'));
            const std::pair<const char *, QVariant> ledger[] = {{":zddh", zddh},
                                                                {":sgdh", QString()},
                                                                {":qkdh", number},
                                                                {":zy", QStringLiteral("货款")},
                                                                {":hkje", 10.0},
                                                                {":djrq", when},
                                                                {":khmc", QStringLiteral("甲")},
                                                                {":lxdh", QString()},
                                                                {":bz", QStringLiteral("应付款")},
                                                                {":czy", QStringLiteral("所有")},
                                                                {":bzsm", QString()},
                                                                {":khbh", QStringLiteral("G1")},
                                                                {":skfs", QStringLiteral("现金")},
                                                                {":xh", 1}};
            for (const auto &[name, value] : ledger)
                insertLedger.bindValue(QLatin1String(name), value);
            exec(insertLedger);
        }
        totalPurchases.bindValue(QStringLiteral(":khbh"), QStringLiteral("G1"));
        totalPurchases.bindValue(QStringLiteral(":sfqc"), QStringLiteral("Y"));
        exec(totalPurchases);
        totalPurchases.next();
        const double total = totalPurchases.value(0).toDouble();
        totalPurchases.finish();
        totalPaid.bindValue(QStringLiteral(":khbh"), QStringLiteral("G1"));
        totalPaid.bindValue(QStringLiteral(":bz"), QStringLiteral("应付款"));
        exec(totalPaid);
        totalPaid.next();
        const double paid = totalPaid.value(0).toDouble();
        totalPaid.finish();
        updateTotals.bindValue(QStringLiteral(":total"), total);
        updateTotals.bindValue(QStringLiteral(":paid"), paid);
        updateTotals.bindValue(QStringLiteral(":code"), QStringLiteral("G1"));
        exec(updateTotals);
        later.bindValue(QStringLiteral(":number"), number);
        later.bindValue(QStringLiteral(":khbh"), QStringLiteral("G1"));
        exec(later);
        while (later.next()) {
        }
        m_server.commit();

        const std::pair<const char *, QVariant> stampValues[] = {{":khbh", QStringLiteral("G1")},
                                                                 {":khmc", QStringLiteral("甲")},
                                                                 {":khdz", QString()},
                                                                 {":khpyzjh", QStringLiteral("J")},
                                                                 {":lxr", QString()},
                                                                 {":lxdh", QString()},
                                                                 {":ywy", QString()},
                                                                 {":htbh", QString()},
                                                                 {":drq", date},
                                                                 {":ddbh", number},
                                                                 {":cgdh", QString()},
                                                                 {":czy", QStringLiteral("所有")},
                                                                 {":ckmc", QString()}};
        for (const auto &[name, value] : stampValues)
            stamp.bindValue(QLatin1String(name), value);
        exec(stamp);
    }

private:
    static void exec(QSqlQuery &q)
    {
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    }

    QSqlDatabase m_server, m_local;
    QSqlQuery lock, held, stored, debt, hadLedger, oldLines, giveBack, deleteLines, deleteHeader,
        insertLine, ensureStock, raise, insertHeader, ownLedger, updateLedger, insertLedger,
        totalPurchases, totalPaid, updateTotals, later, workLines, stamp, paymentNumber;
};

void BM_BareSave(benchmark::State &state)
{
    ProgramFixture &f = fixture();
    const bool resave = state.range(0) == 1;
    BareSave bare(*dbhouse->adoconn, *dbhouse->adobd);
    QString number = nextNumber();
    if (resave)
        bare.run(number, false);
    const long before = RawDb::roundTrips();
    for (auto _ : state) {
        if (!resave) {
            state.PauseTiming();
            number = nextNumber();
            state.ResumeTiming();
        }
        bare.run(number, resave);
    }
    reportRoundTrips(state, before);
    (void)f;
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

BENCHMARK(BM_ServiceSave)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSave)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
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
