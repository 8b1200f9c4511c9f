// Saving a 50-line sales document and a 50-line requisition through the save service (new,
// then re-save) against the bare statements of the same sequence in one transaction, each
// prepared once per connection. On PostgreSQL the round trips per save are counted.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "platform/db/connection.h"
#include "stockin/document/dockind.h"
#include "stockin/document/docsave.h"
#include "stockin/document/worktable.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Lines = 50;
constexpr double Received = 10;

std::unique_ptr<ProgramFixture> current;

ProgramFixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<ProgramFixture>();
    OperatorId = QStringLiteral("001");
    OperatorName = DocumentMaker = QStringLiteral("张三");
    current->serverExec(
        QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','甲',100)"));
    current->serverExec(QStringLiteral("insert into dd_ywyb(bh,xm) values('001','乙')"));
    for (int i = 0; i < Lines; ++i)
        current->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:s,0)"),
                            {{"s", QStringLiteral("W%1").arg(i)}});
    // Both sides commit alike; without waiting for the disk at each commit, the figures show the
    // statements' own cost instead of a loaded disk's.
    execSql(*dbhouse->adoconn, current->database().isPostgres()
                                   ? QStringLiteral("set synchronous_commit to off")
                                   : QStringLiteral("pragma synchronous=off"));
    RawDb::watch(*dbhouse->adoconn);
    return *current;
}

void fillWorkLines(const DocKind &kind)
{
    WorkTable work(kind);
    work.clear();
    for (int i = 0; i < Lines; ++i)
        work.insertLine({{QStringLiteral("spbh"), QStringLiteral("W%1").arg(i)},
                         {QStringLiteral("spmc"), QStringLiteral("货品%1").arg(i)},
                         {QStringLiteral("sl"), 2.0},
                         {QStringLiteral("dj"), 1.25},
                         {QStringLiteral("je"), 2.5}});
}

const DocKind &kindOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? SalesKind() : RequisitionKind();
}

// Numbers of new documents, shared by the service and the bare statements and drawn outside
// the timed saves (the editor draws its number when a document is begun, not when it is saved).
QString newNumber(const DocKind &kind)
{
    static int serial = 0;
    return kind.prefix + QStringLiteral("B%1").arg(++serial, 12, 10, QLatin1Char('0'));
}

DocHeader header(const DocKind &kind, const QString &number)
{
    DocHeader h;
    h.number = number;
    h.date = QDate::currentDate();
    h.partnerCode = kind.hasDebt() ? QStringLiteral("K1") : QStringLiteral("001");
    h.partnerName = kind.hasDebt() ? QStringLiteral("甲") : QStringLiteral("乙");
    h.paid = kind.hasDebt() ? Received : 0;
    return h;
}

void reportRoundTrips(benchmark::State &state, long before)
{
    state.counters["round_trips_per_save"] =
        static_cast<double>(RawDb::roundTrips() - before) / static_cast<double>(state.iterations());
}

// Arguments: the kind (0 sales, 1 requisition), re-save (1) or new document (0).
void BM_ServiceSave(benchmark::State &state)
{
    fixture();
    const DocKind &kind = kindOf(state);
    const bool resave = state.range(1) == 1;
    fillWorkLines(kind);
    QString number = newNumber(kind);
    if (resave)
        SaveDocument(kind, header(kind, number), false);
    const long before = RawDb::roundTrips();
    for (auto _ : state) {
        if (!resave) {
            state.PauseTiming();
            number = newNumber(kind);
            state.ResumeTiming();
        }
        SaveDocument(kind, header(kind, number), resave);
    }
    reportRoundTrips(state, before);
}

// The statements the service runs for one save of either kind, each prepared once on its
// connection, with the values the service binds.
class BareSave
{
public:
    BareSave(const DocKind &kind, Connection &server, Connection &local)
        : m_sales(kind.hasDebt()), m_server(server.database()), m_local(local.database())
    {
        const QString head = kind.headerTable;
        const QString body = kind.lineTable;
        const QString lineColumns = kind.lineColumns.join(QLatin1Char(','));
        QString headerColumns = QStringLiteral("xsdh,") +
                                kind.headerColumns.join(QLatin1Char(',')) +
                                QStringLiteral(",sl,je,ddzt");
        if (m_sales)
            headerColumns += QStringLiteral(",yqqzje,bcskje,ljqkje");
        const auto marks = [](const QString &columns) {
            return QLatin1Char(':') +
                   QString(columns).replace(QLatin1Char(','), QStringLiteral(",:"));
        };
        const std::pair<QSqlQuery *, QString> statements[] = {
            {&lock, m_sales ? QStringLiteral("update dd_khmcb set khbh=khbh where khbh= :code")
                            : QStringLiteral("update dd_ywyb set bh=bh where bh= :code")},
            {&held,
             QStringLiteral("select count(*) as expr1000 from %1 where xsdh= :xsdh").arg(head)},
            {&stored, QStringLiteral("select * from %1 where xsdh= :number ").arg(head)},
            {&debt, QStringLiteral("select (zxsje-zskje+qcqkje) as ljqkje from dd_khmcb where "
                                   "khbh= :code")},
            {&hadLedger,
             QStringLiteral("select count(*) as expr1001 from dd_hkb where qkdh= :qkdh ")},
            {&oldLines, QStringLiteral("select spbh,sl from %1 where xsdh= :number ").arg(body)},
            {&moveStock, QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  ")},
            {&deleteLines, QStringLiteral("delete from %1 where xsdh= :number ").arg(body)},
            {&deleteHeader, QStringLiteral("delete from %1 where xsdh= :number ").arg(head)},
            {&insertLine, QStringLiteral("insert into %1(%2) values(%3)")
                              .arg(body, lineColumns, marks(lineColumns))},
            {&stockRow,
             QStringLiteral("insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,"
                            "ph,pzwh,cd,ckmc) values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,"
                            ":kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc ) on conflict (spbh) do "
                            "nothing")},
            {&insertHeader, QStringLiteral("insert into %1(%2) values(%3)")
                                .arg(head, headerColumns, marks(headerColumns))},
            {&ownLedger, QStringLiteral("select zddh from dd_hkb where qkdh= :qkdh and xh= :xh "
                                        "order by zddh ")},
            {&updateLedger, QStringLiteral("update dd_hkb set hkje= :hkje where zddh= :zddh ")},
            {&lastLedger, QStringLiteral("select max(zddh) as expr1000 from dd_hkb where zddh "
                                         "like :zddh")},
            {&insertLedger,
             QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,"
                            "khbh,skfs,xh ) values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:khmc,:lxdh,"
                            ":bz,:czy,:bzsm,:khbh,:skfs,:xh)")},
            {&totalSales, QStringLiteral("select sum(je) as expr1001 from dd_ckhzb where khbh= "
                                         ":khbh and coalesce(sfqc,'')<> :sfqc ")},
            {&totalReceived, QStringLiteral("select sum(hkje) as expr1001 from dd_hkb where "
                                            "khbh= :khbh and bz= :bz ")},
            {&updateTotals,
             QStringLiteral("update dd_khmcb set zxsje= :total,zskje= :paid where khbh= :code ")},
            {&later, QStringLiteral("select xsdh,je,bcskje,sfqc from dd_ckhzb where xsdh> "
                                    ":number and khbh= :khbh  order by xsdh ")}};
        for (const auto &[query, sql] : statements)
            prepare(*query, m_server, sql);
        prepare(workLines, m_local,
                QStringLiteral("select * from %1 order by iid ").arg(kind.workTable));
        QStringList sets;
        for (const QString &column : kind.stampColumns)
            sets << column + QStringLiteral("= :") + column;
        prepare(
            stamp, m_local,
            QStringLiteral("update %1 set %2 ").arg(kind.workTable, sets.join(QLatin1Char(','))));
        m_stampColumns = kind.stampColumns;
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
        const QString code = m_sales ? QStringLiteral("K1") : QStringLiteral("001");
        const QString name = m_sales ? QStringLiteral("甲") : QStringLiteral("乙");
        const bool pg = m_server.driverName() == QLatin1String("QPSQL");
        const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
        const QVariant when =
            pg ? QVariant(midnight)
               : QVariant(midnight.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

        m_server.transaction();
        bind(lock, {{":code", code}});
        double before = 0;
        if (resave) {
            bind(stored, {{":number", number}});
            stored.next();
            before = m_sales ? stored.value(QStringLiteral("yqqzje")).toDouble() : 0;
            stored.finish();
        } else {
            bind(held, {{":xsdh", number}});
            held.finish();
            if (m_sales) {
                bind(debt, {{":code", code}});
                debt.next();
                before = debt.value(0).toDouble();
                debt.finish();
            }
        }
        bool had = false;
        if (m_sales) {
            bind(hadLedger, {{":qkdh", number}});
            hadLedger.next();
            had = hadLedger.value(0).toInt() > 0;
            hadLedger.finish();
        }
        if (resave) {
            if (!m_sales) {
                bind(oldLines, {{":number", number}});
                std::vector<std::pair<QString, double>> moves;
                while (oldLines.next())
                    moves.emplace_back(oldLines.value(0).toString(), oldLines.value(1).toDouble());
                for (const auto &[spbh, sl] : moves)
                    bind(moveStock, {{":t0", sl}, {":spbh", spbh}});
            }
            bind(deleteLines, {{":number", number}});
            bind(deleteHeader, {{":number", number}});
        }
        const QVariant no = pg ? QVariant(false) : QVariant(0);
        for (const Line &l : lines) {
            bind(insertLine, {{":ddbh", QString()},
                              {":xsdh", number},
                              {":khbh", code},
                              {":khmc", name},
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
                              {":czy", QStringLiteral("张三")},
                              {":drq", when},
                              {":bzsm", QString()},
                              {":jhdj", 0.0},
                              {":htbh", QString()},
                              {":ddzt", QStringLiteral("未打印")},
                              {":sfzx", no},
                              {":scrq", QVariant()},
                              {":qx", 0},
                              {":qxdw", QString()},
                              {":skfs", QString()},
                              {":xslx", QStringLiteral("批发")},
                              {":yxrq", QVariant()},
                              {":ph", QString()},
                              {":pzwh", QString()},
                              {":ckmc", QString()}});
            if (m_sales)
                continue;
            bind(stockRow, {{":spbh", l.code},
                            {":spmc", l.name},
                            {":xhgg", QString()},
                            {":sppyzjh", QString()},
                            {":dw", QString()},
                            {":kcsl", 0.0},
                            {":dj", 0.0},
                            {":kcje", 0.0},
                            {":scrq", QVariant()},
                            {":yxrq", QVariant()},
                            {":ph", QString()},
                            {":pzwh", QString()},
                            {":cd", QString()},
                            {":ckmc", QString()}});
            bind(moveStock, {{":t0", -l.quantity}, {":spbh", l.code}});
        }
        set(insertHeader, {{":xsdh", number},
                           {":ddbh", QString()},
                           {":khbh", code},
                           {":khmc", name},
                           {":khdz", QString()},
                           {":pyzjh", QStringLiteral("J")},
                           {":lxr", QString()},
                           {":lxdh", QString()},
                           {":ywy", QString()},
                           {":drq", when},
                           {":czy", QStringLiteral("张三")},
                           {":bzsm", QString()},
                           {":htbh", QString()},
                           {":llje", 0.0},
                           {":skfs", QString()},
                           {":xslx", QStringLiteral("批发")},
                           {":jf", 0},
                           {":ckmc", QString()},
                           {":sl", quantity},
                           {":je", amount},
                           {":ddzt", QStringLiteral("未打印")}});
        if (m_sales) {
            insertHeader.bindValue(QStringLiteral(":yqqzje"), before);
            insertHeader.bindValue(QStringLiteral(":bcskje"), Received);
            insertHeader.bindValue(QStringLiteral(":ljqkje"), before + amount - Received);
        }
        exec(insertHeader);
        if (m_sales)
            saleLedgerAndTotals(number, code, name, had, when);
        m_server.commit();

        for (const QString &column : m_stampColumns)
            stamp.bindValue(QLatin1Char(':') + column,
                            column == QLatin1String("xsdh")   ? QVariant(number)
                            : column == QLatin1String("khbh") ? QVariant(code)
                                                              : QVariant(QString()));
        exec(stamp);
    }

private:
    static void prepare(QSqlQuery &q, const QSqlDatabase &db, const QString &sql)
    {
        q = QSqlQuery(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    static void exec(QSqlQuery &q)
    {
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    static void set(QSqlQuery &q, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        for (const auto &[name, value] : values)
            q.bindValue(QLatin1String(name), value);
    }
    static void bind(QSqlQuery &q, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        set(q, values);
        exec(q);
    }

    void saleLedgerAndTotals(const QString &number, const QString &code, const QString &name,
                             bool had, const QVariant &when)
    {
        bind(ownLedger, {{":qkdh", number}, {":xh", 1}});
        const QString zddh = ownLedger.next() ? ownLedger.value(0).toString() : QString();
        ownLedger.finish();
        if (!zddh.isEmpty()) {
            bind(updateLedger, {{":hkje", Received}, {":zddh", zddh}});
        } else if (!had) {
            const QString prefix = QStringLiteral("CW") +
                                   QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
                                   QStringLiteral("001");
            bind(lastLedger, {{":zddh", prefix + QLatin1Char('%')}});
            lastLedger.next();
            const int serial = lastLedger.value(0).toString().mid(11).toInt() + 1;
            lastLedger.finish();
            bind(insertLedger,
                 {{":zddh", prefix + QString::number(serial).rightJustified(5, QLatin1Char('0'))},
                  {":sgdh", QStringLiteral("货款")},
                  {":qkdh", number},
                  {":zy", QString()},
                  {":hkje", Received},
                  {":djrq", when},
                  {":khmc", name},
                  {":lxdh", QString()},
                  {":bz", QStringLiteral("应收款")},
                  {":czy", QStringLiteral("张三")},
                  {":bzsm", QString()},
                  {":khbh", code},
                  {":skfs", QString()},
                  {":xh", 1}});
        }
        bind(totalSales, {{":khbh", code}, {":sfqc", QStringLiteral("Y")}});
        totalSales.next();
        const double total = totalSales.value(0).toDouble();
        totalSales.finish();
        bind(totalReceived, {{":khbh", code}, {":bz", QStringLiteral("应收款")}});
        totalReceived.next();
        const double received = totalReceived.value(0).toDouble();
        totalReceived.finish();
        bind(updateTotals, {{":total", total}, {":paid", received}, {":code", code}});
        bind(later, {{":number", number}, {":khbh", code}});
        while (later.next()) {
        }
    }

    bool m_sales;
    QSqlDatabase m_server, m_local;
    QStringList m_stampColumns;
    QSqlQuery lock, held, stored, debt, hadLedger, oldLines, moveStock, deleteLines, deleteHeader,
        insertLine, stockRow, insertHeader, ownLedger, updateLedger, lastLedger, insertLedger,
        totalSales, totalReceived, updateTotals, later, workLines, stamp;
};

void BM_BareSave(benchmark::State &state)
{
    fixture();
    const DocKind &kind = kindOf(state);
    const bool resave = state.range(1) == 1;
    fillWorkLines(kind);
    BareSave bare(kind, *dbhouse->adoconn, *dbhouse->adobd);
    QString current = newNumber(kind);
    if (resave)
        bare.run(current, false);
    const long before = RawDb::roundTrips();
    for (auto _ : state) {
        if (!resave) {
            state.PauseTiming();
            current = newNumber(kind);
            state.ResumeTiming();
        }
        bare.run(current, resave);
    }
    reportRoundTrips(state, before);
}

void arguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"requisition", "resave"});
    for (int kind : {0, 1})
        for (int resave : {0, 1})
            b->Args({kind, resave});
    b->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(7)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ServiceSave)->Apply(arguments);
BENCHMARK(BM_BareSave)->Apply(arguments);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
