// How the everyday costs grow with the years of stored documents: a 50-line save (new and
// re-save) of each kind, the number draw, an editor opened on a new and on a stored document,
// each document list to its first page and the statement of one customer, on databases of
// 1,000, 100,000 and 1,000,000 documents (a third of each kind). Of each kind, one a day lies
// in the longest default period of a list (180 days) and the rest come 20 a day before it, so
// a day, a list's default period and the customer of the statement hold the same at every
// size; the lists are timed before any save adds to the period. Each database is filled once, by
// statements that make their rows on the server, and stays; the program reconnects to the one a
// benchmark asks for. Each case runs in five rounds, a round timing it at every size in turn, so
// that the machine's drift over minutes stays out of the growth: the table printed at the end
// gives the times and, for the growth, the median and spread of the rounds' own ratios. Runs on
// the database the environment names (SQLite, or PostgreSQL with QUORIN_TEST_PGHOST); a name
// holds its size and round, as "save new/sales/1000/round:2", so --benchmark_filter=/1000/ runs
// one size. With QUORIN_GROWTH_DENSE=1 the lists' period holds 20 documents a day of each kind
// instead of one, as far as a size holds them.
//
// Then the saves for partners with history: supplier G1 and customer K1 each with 20, 2,000 and
// 20,000 earlier documents in one run of debts, a free ledger row after every tenth, in a
// database of their own per count: a 50-line save, new and re-save of the newest, and the
// re-save of the oldest of 20,000 stock-in documents, which moves every later debt, against the
// bare statements of the same save that move them in one statement, the two in turns. And the
// first save for supplier G2 and customer K2, whose as many earlier documents are older data
// without stamps, so that the save rechains their whole run, in rounds over the counts as well.
// Their names hold the count of earlier documents, as "history save new/sales/h2000/round:1".
#include "bench/barestockin.h"
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawstatement.h"
#include "bench/savebench.h"
#include "bench/serverseries.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "finance/statementbuild.h"
#include "platform/db/connection.h"
#include "stockin/rkgl.h"
#include "stockin/stockinkind.h"
#include "stockin/xzrk.h"
#include "stockout/ckgl.h"
#include "stockout/ckglll.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzck.h"
#include "stockout/xzckll.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int Lines = 50;
constexpr int PerDay = 20;
constexpr int RecentDays = 180;
constexpr int StatementDocuments = 40;
const int Sizes[] = {1000, 100000, 1000000};
const int Histories[] = {20, 2000, 20000};
constexpr int OldestOf = 20000;

// A kind of document as the benchmarks use it: its data, its editor, its list, its partner.
struct Kind
{
    const char *name;
    const DocKind &(*kind)();
    std::function<std::unique_ptr<DocEditorBase>()> editor;
    std::function<std::unique_ptr<DocListBase>()> list;
    const char *partner;
    const char *partnerName;
    const char *lineTable;
    // A partner whose history was saved before documents were stamped; none without debts.
    const char *unstamped;
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all{
        {"stock-in", StockInKind, [] { return std::make_unique<TFormxzrk>(nullptr); },
         [] { return std::make_unique<TFormrkgl>(); }, "G1", "甲", "dd_rkmxb", "G2"},
        {"sales", SalesKind, [] { return std::make_unique<TFormxzck>(nullptr); },
         [] { return std::make_unique<TFormckgl>(); }, "K1", "甲", "dd_ckmxb", "K2"},
        {"requisition", RequisitionKind, [] { return std::make_unique<TFormxzckll>(nullptr); },
         [] { return std::make_unique<TFormckglll>(); }, "001", "乙", "dd_ckmxbll", nullptr},
    };
    return all;
}

// The program, and every database a benchmark has asked for by its column: its size, or minus
// the count of a partner's earlier documents. All stay, so that a round can time a case at each
// column in turn.
std::unique_ptr<ProgramFixture> program;
std::map<int, std::unique_ptr<TestDatabase>> databases;
int currentColumn = 0;
int currentRound = 0;

ServerSeries sql()
{
    return {program->database().isPostgres()};
}

bool dense()
{
    return qEnvironmentVariableIntValue("QUORIN_GROWTH_DENSE") == 1;
}

// `count` documents of a kind with two lines each, `perDay` a day back from `firstBack` days ago,
// numbered as operator `op` numbers them, for the party `party(g)` of document g; a receipt
// for each sale.
void fillKind(QSqlQuery &q, const DocKind &kind, const QString &lineTable, qint64 count,
              const QString &op, const std::function<QString(const QString &)> &party,
              int firstBack, int perDay = PerDay)
{
    const auto back = [firstBack, perDay](const QString &g) {
        return QStringLiteral("%1+(%2-1)/%3").arg(firstBack).arg(g).arg(perDay);
    };
    const auto serial = [perDay](const QString &g) {
        return QStringLiteral("(%1-1)").arg(g) + QLatin1Char('%') + QString::number(perDay) +
               QStringLiteral("+1");
    };
    const auto number = [&](const QString &g) {
        return QStringLiteral("'%1'||%2||'%3'||%4")
            .arg(kind.prefix, sql().yymmdd(back(g)), op, sql().padded(serial(g), 4));
    };
    const QString g = QStringLiteral("g");
    ServerSeries::run(
        q, QStringLiteral("insert into %1(%2,khbh,khmc,pyzjh,sl,je,drq,czy) select %3,%4,"
                          "'名称','MC',4,10,%5,'张三' from (%6) t")
               .arg(kind.headerTable, kind.keyColumn, number(g), party(g), sql().dayBack(back(g)),
                    sql().series(count, g)));
    // Line h belongs to document (h+1)/2.
    const QString of = QStringLiteral("((h+1)/2)");
    ServerSeries::run(
        q, QStringLiteral("insert into %1(%2,khbh,khmc,spbh,spmc,sl,dj,je,drq,czy) select %3,%4,"
                          "'名称','W'||%5,'物料',2,2.5,5,%6,'张三' from (%7) t")
               .arg(lineTable, kind.keyColumn, number(of), party(of),
                    QStringLiteral("(h") + QLatin1Char('%') + QStringLiteral("50)"),
                    sql().dayBack(back(of)), sql().series(2 * count, QStringLiteral("h"))));
    if (kind.prefix != QLatin1String("CK"))
        return;
    const QString receipt = QStringLiteral("'CW'||%1||'%2'||%3")
                                .arg(sql().yymmdd(back(g)), op, sql().padded(serial(g), 5));
    ServerSeries::run(
        q, QStringLiteral("insert into dd_hkb(zddh,qkdh,xh,zy,hkje,djrq,khbh,khmc,bz,czy) select "
                          "%1,%2,1,'货款',6,%3,%4,'名称','应收款','张三' from (%5) t")
               .arg(receipt, number(g), sql().dayBack(back(g)), party(g), sql().series(count, g)));
}

// `earlier` documents of 10 of `partner`, of kind `k`, numbered as operator `op` numbers them,
// paid nothing, in one run of debts from an opening debt of 100, with a free ledger row of 5
// after every tenth, carrying their debts, stamped in their order or, as older data, not at all;
// and the partner's totals to match.
void fillHistory(QSqlQuery &q, const Kind &k, const char *partnerCode, const char *op, bool stamped,
                 int earlier)
{
    const DocKind &kind = k.kind();
    const int entries = earlier + earlier / 10;
    const QString e = QStringLiteral("e");
    // The debt after the first n entries.
    const auto debtAfter = [](const QString &n) {
        return QStringLiteral("(100+10*(%1)-15*((%1)/11))").arg(n);
    };
    const QString when =
        sql().dayBack(QStringLiteral("%1+(%2-e)/%3").arg(RecentDays + 1).arg(entries).arg(PerDay));
    const QString number = QStringLiteral("'%1'||'000101'||'%2'||%3")
                               .arg(kind.prefix, QLatin1String(op), sql().padded(e, 5));
    const QString partner = QStringLiteral("'%1'").arg(QLatin1String(partnerCode));
    const QString stamp = stamped ? e : QStringLiteral("null");
    // One pass of arg(): a second would take the "%05d" of SQLite's padding for a place marker.
    ServerSeries::run(
        q, QStringLiteral("insert into %1(%2,khbh,khmc,sl,je,%3,yqqzje,ljqkje,chainseq,drq,czy) "
                          "select %4,%5,'甲',1,10,0,%6,%7,%8,%9,'张三' from (")
                   .arg(kind.headerTable, kind.keyColumn, kind.account.paidHeaderColumn, number,
                        partner, debtAfter(QStringLiteral("e-1")), debtAfter(e), stamp, when) +
               sql().series(entries, e) + QStringLiteral(") t where e-11*(e/11)<>0"));
    ServerSeries::run(
        q,
        QStringLiteral("insert into %1(%2,khbh,khmc,spbh,spmc,sl,dj,je,drq,czy) select %3,%4,"
                       "'甲','W0','物料',1,10,10,%5,'张三' from (%6) t where e-11*(e/11)<>0")
            .arg(kind.lineTable, kind.keyColumn, number, partner, when, sql().series(entries, e)));
    ServerSeries::run(
        q, QStringLiteral(
               "insert into dd_hkb(zddh,qkdh,xh,zy,hkje,djrq,khbh,khmc,bz,czy,chainseq) "
               "select 'CW'||'%1'||'0101'||'%2'||%3,'',1,'货款',5,%4,%5,'甲','%6','张三',%7 "
               "from (%8) t where e-11*(e/11)=0")
               .arg(kind.prefix, QLatin1String(op), sql().padded(e, 5), when, partner,
                    kind.account.ledgerKind, stamp, sql().series(entries, e)));
    ServerSeries::run(q, QStringLiteral("update %1 set %2=%3,%4=%5 where %6=%7")
                             .arg(kind.account.partnerTable, kind.account.totalColumn)
                             .arg(10 * earlier)
                             .arg(kind.account.paidColumn)
                             .arg(5 * (entries / 11))
                             .arg(kind.account.partnerKey, partner));
}

// A database of `size` documents, or with a history of `-size` documents for each partner with
// debts.
void fill(const TestDatabase &database, int size)
{
    const std::unique_ptr<Connection> c = database.openServer();
    QSqlQuery q(c->database());
    ServerSeries::run(
        q, QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','甲',100)"));
    ServerSeries::run(
        q, QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K1','甲',100)"));
    ServerSeries::run(
        q, QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K9','丙',100)"));
    ServerSeries::run(
        q, QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G2','甲',100)"));
    ServerSeries::run(
        q, QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K2','甲',100)"));
    ServerSeries::run(q, QStringLiteral("insert into dd_ywyb(bh,xm) values('001','乙')"));
    ServerSeries::run(
        q, QStringLiteral("insert into dd_kcb(spbh,kcsl) select 'W'||(g-1),0 from (%1) t")
               .arg(sql().series(Lines, QStringLiteral("g"))));
    if (size < 0) {
        for (const Kind &k : kinds())
            if (k.kind().hasDebt()) {
                fillHistory(q, k, k.partner, "009", true, -size);
                fillHistory(q, k, k.unstamped, "008", false, -size);
            }
        ServerSeries::run(
            q, database.isPostgres()
                   ? QStringLiteral("select setval('dd_chainseq',%1)").arg(-size * 2)
                   : QStringLiteral("insert into dd_chainseq(seq) values(%1)").arg(-size * 2));
        return;
    }
    const auto bulkParty = [](const QString &g) {
        return QStringLiteral("'L'||(%1").arg(g) + QLatin1Char('%') + QStringLiteral("500)");
    };
    const int perDay = dense() ? PerDay : 1;
    for (const Kind &k : kinds()) {
        const QString lineTable = QLatin1String(k.lineTable);
        const int recent = std::min(size / 3, RecentDays * perDay);
        fillKind(q, k.kind(), lineTable, recent, QStringLiteral("001"), bulkParty, 1, perDay);
        if (size / 3 > recent)
            fillKind(q, k.kind(), lineTable, size / 3 - recent, QStringLiteral("001"), bulkParty,
                     RecentDays + 1);
    }
    // The customer of the statement: the same documents at every size, by another operator.
    fillKind(
        q, SalesKind(), QStringLiteral("dd_ckmxb"), StatementDocuments, QStringLiteral("009"),
        [](const QString &) { return QStringLiteral("'K9'"); }, 0);
}

// The program on the database of `column`, made and filled when first asked for, as a
// workstation reconnected to it.
void useDatabase(int column)
{
    if (!program) {
        program = std::make_unique<ProgramFixture>();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = OperatorScope = QStringLiteral("所有");
        for (const Kind &k : kinds())
            SaveBench::fillWorkLines(k.kind(), Lines);
    }
    if (currentColumn == column)
        return;
    std::unique_ptr<TestDatabase> &database = databases[column];
    const bool made = !database;
    if (made) {
        // A test database makes its folder the program's; the program keeps its own.
        const QByteArray home = qgetenv("QUORIN_HOME");
        database = std::make_unique<TestDatabase>();
        qputenv("QUORIN_HOME", home);
        fill(*database, column);
    }
    Connection &server = *dbhouse->adoconn;
    server.close();
    server.setParams(database->serverParams());
    if (!server.open())
        throw std::runtime_error(server.lastError().toStdString());
    currentColumn = column;
    if (made)
        SaveBench::settleStatistics();
    SaveBench::commitWithoutDiskWaits();
    RawDb::watch(server);
}

// Milliseconds per run of each case, by column and round.
std::map<QString, std::map<int, std::map<int, double>>> &results()
{
    static std::map<QString, std::map<int, std::map<int, double>>> all;
    return all;
}

// Times `step` alone in each run; `ready`, when given, readies the run untimed. The library
// runs a case with fewer iterations while it finds how many fill its time; the last run of the
// round, the one it reports, is kept.
void timeRuns(benchmark::State &state, const QString &name, const std::function<void()> &step,
              const std::function<void()> &ready = {})
{
    using Clock = std::chrono::steady_clock;
    double ms = 0;
    for (auto _ : state) {
        if (ready)
            ready();
        const auto start = Clock::now();
        step();
        ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    results()[name][currentColumn][currentRound] = ms / double(state.iterations());
}

DocHeader header(const Kind &k, const QString &number)
{
    DocHeader h;
    h.number = number;
    h.date = QDate::currentDate();
    h.partnerCode = QLatin1String(k.partner);
    h.partnerName = QString::fromUtf8(k.partnerName);
    h.settlement = QStringLiteral("现金");
    h.paid = k.kind().hasDebt() ? 10 : 0;
    return h;
}

// The number a new document of the kind is saved under, as its editor draws it.
QString drawNumber(const DocKind &kind)
{
    if (kind.prefix == QLatin1String("RK"))
        return NewStockInNumber();
    return kind.hasDebt() ? NewStockOutNumber() : NewRequisitionNumber();
}

// A case of the growth tables and what it times on the database open.
struct Case
{
    QString name;
    std::function<void(benchmark::State &)> body;
};

constexpr int Rounds = 5;

// Each case `Rounds` times, each round at every column in turn: a column timed minutes after
// another would carry the machine's drift between them into the growth.
void registerRounds(const std::vector<Case> &cases, const std::vector<int> &columns)
{
    for (int round = 1; round <= Rounds; ++round)
        for (const Case &c : cases)
            for (int column : columns) {
                const QString label =
                    column < 0 ? QStringLiteral("h%1").arg(-column) : QString::number(column);
                const std::string full =
                    QStringLiteral("%1/%2/round:%3").arg(c.name, label).arg(round).toStdString();
                benchmark::RegisterBenchmark(
                    full.c_str(),
                    [column, round, body = c.body](benchmark::State &state) {
                        useDatabase(column);
                        currentRound = round;
                        body(state);
                    })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.3);
            }
}

// A 50-line save of the kind: of a new document at each run, or again of the same one.
Case saveCase(const Kind &k, const QString &name, bool resave)
{
    return {name, [&k, name, resave](benchmark::State &state) {
                SaveBench::fillWorkLines(k.kind(), Lines);
                DocHeader h = header(k, drawNumber(k.kind()));
                const QString version = SaveDocument(k.kind(), h, false).version;
                SaveBench::settleStatistics();
                if (!resave) {
                    timeRuns(
                        state, name, [&] { SaveDocument(k.kind(), h, false); },
                        [&] { h.number = drawNumber(k.kind()); });
                    return;
                }
                h.version = version;
                timeRuns(state, name, [&] { h.version = SaveDocument(k.kind(), h, true).version; });
            }};
}

// The lists' cases, and then the others of the sizes' table. The lists go first, before any save
// adds documents to their period.
std::pair<std::vector<Case>, std::vector<Case>> sizeCases()
{
    const auto timed = [](const QString &name, std::function<void()> step) {
        return Case{name, [name, step](benchmark::State &state) { timeRuns(state, name, step); }};
    };
    std::vector<Case> lists, others;
    for (const Kind &k : kinds()) {
        const QString list = QStringLiteral("list first page/") + QString::fromLatin1(k.name);
        lists.push_back({list, [&k, list](benchmark::State &state) {
                             const std::unique_ptr<DocListBase> window = k.list();
                             timeRuns(state, list, [&] { window->BitBtn1Click(); });
                         }});
    }
    for (const Kind &k : kinds()) {
        const QString kindName = QString::fromLatin1(k.name);
        others.push_back(saveCase(k, QStringLiteral("save new/") + kindName, false));
        others.push_back(saveCase(k, QStringLiteral("re-save/") + kindName, true));
        others.push_back(timed(QStringLiteral("number draw/") + kindName,
                               [&k] { benchmark::DoNotOptimize(drawNumber(k.kind())); }));
        const QString editorNew = QStringLiteral("editor new/") + kindName;
        others.push_back({editorNew, [&k, editorNew](benchmark::State &state) {
                              const std::unique_ptr<DocEditorBase> editor = k.editor();
                              timeRuns(state, editorNew, [&] { editor->iniClick(); });
                          }});
        const QString editorStored = QStringLiteral("editor stored/") + kindName;
        others.push_back({editorStored, [&k, editorStored](benchmark::State &state) {
                              SaveBench::fillWorkLines(k.kind(), Lines);
                              DocHeader h = header(k, drawNumber(k.kind()));
                              SaveDocument(k.kind(), h, false);
                              const std::unique_ptr<DocEditorBase> editor = k.editor();
                              timeRuns(state, editorStored, [&] {
                                  DocLoader::loadLines(k.kind(), h.number);
                                  editor->showHeader(*DocLoader::readHeader(k.kind(), h.number));
                                  editor->ini2Click();
                              });
                          }});
    }
    others.push_back(timed(QStringLiteral("number draw/payment"),
                           [] { benchmark::DoNotOptimize(NewPaymentNumber()); }));
    const QDate today = QDate::currentDate();
    const StatementPeriod period{QDateTime(today.addDays(-20), QTime(0, 0)),
                                 QDateTime(today, QTime(0, 0))};
    others.push_back(timed(QStringLiteral("statement of one customer"), [today, period] {
        StatementBuild statement(Side::Customer, *dbhouse->adoconn, *dbhouse->adobd, today);
        statement.buildOne(QStringLiteral("K9"), QStringLiteral("丙"), period);
    }));
    return {lists, others};
}

// The stock-in document that is entry `entry` of a partner's history.
QString historyNumber(int entry)
{
    return QStringLiteral("RK000101009") +
           QString::number(entry).rightJustified(5, QLatin1Char('0'));
}

// The unstamped partner's rows as older data left them, so that its next save is its first
// since stamps came: the stamps of the documents and ledger rows saved since taken away.
void unstamp(const Kind &k)
{
    const DocKind &kind = k.kind();
    for (const QString &table : {kind.headerTable, QStringLiteral("dd_hkb")})
        execSql(*dbhouse->adoconn,
                QStringLiteral("update %1 set chainseq=null where khbh= :khbh and chainseq is "
                               "not null")
                    .arg(table),
                {{QStringLiteral("khbh"), QLatin1String(k.unstamped)}});
}

std::vector<Case> historyCases()
{
    std::vector<Case> cases;
    for (const Kind &k : kinds()) {
        if (!k.kind().hasDebt())
            continue;
        const QString kindName = QString::fromLatin1(k.name);
        cases.push_back(saveCase(k, QStringLiteral("history save new/") + kindName, false));
        cases.push_back(saveCase(k, QStringLiteral("history re-save newest/") + kindName, true));
        const QString first = QStringLiteral("history first save unstamped/") + kindName;
        cases.push_back({first, [&k, first](benchmark::State &state) {
                             SaveBench::fillWorkLines(k.kind(), Lines);
                             DocHeader h = header(k, QString());
                             h.partnerCode = QLatin1String(k.unstamped);
                             timeRuns(
                                 state, first, [&] { SaveDocument(k.kind(), h, false); },
                                 [&] {
                                     h.number = drawNumber(k.kind());
                                     unstamp(k);
                                 });
                         }});
    }
    return cases;
}

// Each round changes the amount of both documents, by a line more or less, so that every later
// debt moves at each save of either side.
void registerOldest()
{
    const std::string name =
        QStringLiteral("history re-save oldest/stock-in/h%1").arg(OldestOf).toStdString();
    benchmark::RegisterBenchmark(
        name.c_str(),
        [](benchmark::State &state) {
            useDatabase(-OldestOf);
            const Kind &k = kinds().front();
            SaveBench::BareStockIn bare(*dbhouse->adoconn, *dbhouse->adobd);
            DocHeader h = header(k, historyNumber(1));
            QByteArray version;
            bool shorter = false;
            SaveBench::inTurns(
                state,
                [&] {
                    shorter = !shorter;
                    SaveBench::fillWorkLines(k.kind(), shorter ? Lines - 1 : Lines);
                },
                [&] { h.version = SaveDocument(k.kind(), h, true).version; },
                [&] { version = bare.run(historyNumber(2), true, version); });
        })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(6);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median and spread (lowest to highest) of `values`.
void printSpread(const std::vector<double> &values, const char *format)
{
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    std::printf(format, median(values), *low, *high);
}

// Each case's median and spread over the rounds at each of `columns` (sizes, or counts of
// earlier documents given as -count), and its growth from the first column timed to the last:
// the median and spread of the rounds' own ratios. Nothing when no column was run.
void printGrowth(const char *title, const std::vector<int> &columns)
{
    using Rounds = std::map<int, double>;
    const auto measured = [&columns](const std::map<int, Rounds> &byColumn) {
        return std::any_of(columns.cbegin(), columns.cend(),
                           [&byColumn](int column) { return byColumn.contains(column); });
    };
    if (std::none_of(results().cbegin(), results().cend(),
                     [&measured](const auto &entry) { return measured(entry.second); }))
        return;
    std::printf("\n%-34s", title);
    for (int column : columns)
        std::printf(" %26d", std::abs(column));
    std::printf("   growth\n");
    for (const auto &[name, byColumn] : results()) {
        if (!measured(byColumn))
            continue;
        std::printf("%-34s", qPrintable(name));
        const Rounds *first = nullptr, *last = nullptr;
        for (int column : columns) {
            const auto found = byColumn.find(column);
            if (found == byColumn.end()) {
                std::printf(" %26s", "-");
                continue;
            }
            std::vector<double> ms;
            for (const auto &[round, value] : found->second)
                ms.push_back(value);
            printSpread(ms, " %9.3f [%6.3f-%6.3f]");
            if (!first)
                first = &found->second;
            last = &found->second;
        }
        std::vector<double> ratios;
        for (const auto &[round, value] : *last)
            if (first->contains(round) && first->at(round) > 0)
                ratios.push_back(value / first->at(round));
        if (ratios.empty())
            std::printf("\n");
        else
            printSpread(ratios, "   %.2fx [%.2f-%.2f]\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<int> sizes(std::cbegin(Sizes), std::cend(Sizes));
    std::vector<int> histories;
    for (int earlier : Histories)
        histories.push_back(-earlier);
    const auto [lists, others] = sizeCases();
    registerRounds(lists, sizes);
    registerRounds(others, sizes);
    registerRounds(historyCases(), histories);
    registerOldest();
    return runBenchmarks<QApplication>(argc, argv, [&] {
        printGrowth(dense() ? "growth, dense period (ms)" : "growth (ms: median [low-high])",
                    sizes);
        printGrowth("partner's history (ms)", histories);
        // The program goes before the databases it was last connected to.
        program.reset();
        databases.clear();
    });
}
