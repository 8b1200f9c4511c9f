// The goods list and the goods picker on 20,000 goods in 200 categories: opening each up to its
// first page, and each search (typed text to the rows the grid holds, before painting), against
// a raw read of the same statement's first 100 rows (the statement with "limit 100", read by the
// C library of the database: sqlite3_step, libpq).
#include "bench/benchsupport.h"
#include "core/dbware.h"
#include "core/pinyin.h"
#include "masterdata/categorypane.h"
#include "masterdata/goods.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/os/os.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

// Each good is numbered g from 0 to 19,999, and store() derives its code, name, prices, kind and
// categories from g.
constexpr int Goods = 20000;
constexpr int TopCategories = 20;
// Each top category takes one id and its nine children the next nine, so top t (from 0) has id
// t*10+1 and its children t*10+2 to t*10+10. The 20 tops use ids 1 to 200.
constexpr int ChildrenEach = 9; // 20 + 180 = 200 categories

// Picked by g%8 for each good's name. GetPinyinInitials of that name fills the pyzjh column, which
// the pinyin searches match.
const char *const Words[] = {"铜版纸", "胶版纸", "双胶纸", "白卡纸",
                             "油墨",   "画册",   "封套",   "手提袋"};

// Made once by fixture(). Only one of sqlite and pg is opened, according to the server's driver,
// and the raw reads pick whichever is set.
struct Fixture
{
    std::unique_ptr<ProgramFixture> program;
    std::unique_ptr<ListGrid> grid;
    sqlite3 *sqlite = nullptr;
    PGconn *pg = nullptr;
    // The key is the pointer, not the text. Cases that point at the same constant (ListSearch
    // twice) share one prepared statement, while equal text in two different literals would get
    // two.
    std::map<const char *, sqlite3_stmt *> prepared; // by raw statement text, prepared once

    // Statements are finalized before the database is closed, because sqlite3_close refuses to
    // close a connection that still has unfinalized statements.
    ~Fixture()
    {
        for (const auto &[text, statement] : prepared)
            sqlite3_finalize(statement);
        if (sqlite)
            sqlite3_close(sqlite);
        if (pg)
            PQfinish(pg);
    }
};

// Built lazily by fixture() and released by the callback that main passes to runBenchmarks.
std::unique_ptr<Fixture> current;

// Writes the 200 categories and then the 20,000 goods in one transaction, each table through one
// prepared insert that is rebound for every row.
void store(Connection &connection)
{
    Transaction tx(connection);
    QSqlQuery category(connection.database());
    category.prepare(
        QStringLiteral("insert into jf_qybsp(ID,PID,Caption2,kmh,kmm) values(?,?,?,?,?)"));
    int id = 0;
    for (int top = 0; top < TopCategories; ++top) {
        // Trace: top 0 gets parent 1 and children 2 to 10, then top 1 gets parent 11. A top's PID
        // is 0, and a child's PID is its parent's id.
        const int parent = ++id;
        for (const QVariant &v :
             {QVariant(parent), QVariant(0), QVariant(QStringLiteral("类%1").arg(parent)),
              QVariant(QString::number(parent)), QVariant(QStringLiteral("类"))})
            category.addBindValue(v);
        category.exec();
        for (int c = 0; c < ChildrenEach; ++c) {
            ++id;
            for (const QVariant &v :
                 {QVariant(id), QVariant(parent), QVariant(QStringLiteral("类%1").arg(id)),
                  QVariant(QString::number(id)), QVariant(QStringLiteral("类"))})
                category.addBindValue(v);
            category.exec();
        }
    }
    QSqlQuery goods(connection.database());
    goods.prepare(QStringLiteral("insert into dd_spmcb(spbh,spmc,xhgg,dw,jhdj,xsdj,pyzjh,wlorcp,"
                                 "bzsm,lb,jiid,fid) values(?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int g = 0; g < Goods; ++g) {
        // Worked example for g=45: top is 5, (45/20)%9 is 2, so jiid is 5*10+2+2=54 and fid is 51.
        // Each top therefore holds g%20==t, which is 1,000 goods spread over its nine children.
        const int top = g % TopCategories;
        const int jiid = top * (ChildrenEach + 1) + 2 + (g / TopCategories) % ChildrenEach;
        const int fid = top * (ChildrenEach + 1) + 1;
        const QString name =
            QString::fromUtf8(Words[g % 8]) + QString::number(g % 500) + QStringLiteral("克");
        // Zero-padded to five digits (W00000 to W19999), so ordering by spbh as text also follows
        // g.
        goods.addBindValue(QStringLiteral("W%1").arg(g, 5, 10, QLatin1Char('0')));
        goods.addBindValue(name);
        goods.addBindValue(QStringLiteral("787×1092"));
        goods.addBindValue(QStringLiteral("令"));
        goods.addBindValue(g % 97 + 0.5);
        goods.addBindValue(g % 89 + 1.5);
        goods.addBindValue(GetPinyinInitials(name));
        // Even g are materials (物料), so 10,000 goods pass the picker's wlorcp condition.
        goods.addBindValue(g % 2 ? QStringLiteral("产品") : QStringLiteral("物料"));
        goods.addBindValue(QStringLiteral("备注"));
        goods.addBindValue(QStringLiteral("类%1").arg(jiid));
        goods.addBindValue(jiid);
        goods.addBindValue(fid);
        goods.exec();
    }
    tx.commit();
}

// The first call fills the database through the program's server connection and then opens a raw
// connection to the same database. Later calls return the same fixture.
Fixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<Fixture>();
    Fixture &f = *current;
    f.program = std::make_unique<ProgramFixture>();
    store(*f.program->database().openServer());
    const ConnectionParams params = f.program->database().serverParams();
    if (params.driver == QLatin1String("QPSQL")) {
        const QByteArray host = params.host.toUtf8(), port = QByteArray::number(params.port),
                         user = params.user.toUtf8(), db = params.databaseName.toUtf8();
        const char *keys[] = {"host", "port", "user", "dbname", nullptr};
        const char *values[] = {host.constData(), port.constData(), user.constData(),
                                db.constData(), nullptr};
        f.pg = PQconnectdbParams(keys, values, 0);
        // Gives the planner statistics on the rows just inserted before any raw read is timed.
        PQexec(f.pg, "analyze");
    } else {
        // Read-only, because the raw reads only select.
        sqlite3_open_v2(params.databaseName.toUtf8().constData(), &f.sqlite, SQLITE_OPEN_READONLY,
                        nullptr);
    }
    f.grid = std::make_unique<ListGrid>();
    f.grid->setColumns({{.fieldName = QStringLiteral("spbh")},
                        {.fieldName = QStringLiteral("spmc")},
                        {.fieldName = QStringLiteral("xhgg")},
                        {.fieldName = QStringLiteral("dw")},
                        {.fieldName = QStringLiteral("jhdj")},
                        {.fieldName = QStringLiteral("xsdj")},
                        {.fieldName = QStringLiteral("wlorcp")},
                        {.fieldName = QStringLiteral("bzsm")},
                        {.fieldName = QStringLiteral("pyzjh")}});
    // The grid watches the dataset each case opens, so an open refreshes the grid's model.
    f.grid->setDataset(dbhouse->qspcx);
    return f;
}

struct Case
{
    const char *name;
    std::function<void(Dataset &)> open; // as the window opens it
    const char *raw;                     // the same statement, positional, with limit 100
    // In rawSqlite, values whose type is Int are bound as integers and everything else as text.
    // rawPostgres sends all of them as text.
    QVariantList params;                 // integers bound as integers, as the window binds them
};

const QString Material = QStringLiteral("物料");

// An extra condition that keeps only materials, binding the named parameter t1 to 物料.
CategoryCondition kind()
{
    return {QStringLiteral(" and wlorcp= :t1 "), {{QStringLiteral("t1"), Material}}};
}

// The searches' first pages as the list reads them: in the order of the code alone, which is
// unique.
const char *const ListSearch = "select * from dd_spmcb where spbh like ? or spmc like ? or xhgg "
                               "like ? or pyzjh like ? order by spbh limit 100";
// The parentheses make wlorcp apply to all four likes. The order of the placeholders follows
// like(), so spbh gets the prefix pattern.
const char *const PickerSearch = "select * from dd_spmcb where (spbh like ? or spmc like ? or "
                                 "pyzjh like ? or xhgg like ?) and wlorcp= ? order by spbh "
                                 "limit 100";

// For "W012" this gives "W012%" and then "%W012%" three times. The first placeholder of each
// search statement is spbh.
QVariantList like(const QString &text)
{
    return {text + QLatin1Char('%'), QLatin1Char('%') + text + QLatin1Char('%'),
            QLatin1Char('%') + text + QLatin1Char('%'), QLatin1Char('%') + text + QLatin1Char('%')};
}

// The position in this vector is the benchmark argument, so the order must stay matched to the
// DenseRange in the registration.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all{
        {"list open",
         [](Dataset &d) {
             SetCategoryFilter(d, QStringLiteral("dd_spmcb"), 0, true);
             d.open();
         },
         "select * from dd_spmcb order by iid limit 100",
         {}},
        {"list search code W012", [](Dataset &d) { Goods::search(d, QStringLiteral("W012")); },
         ListSearch, like(QStringLiteral("W012"))},
        {"list search name 纸", [](Dataset &d) { Goods::search(d, QStringLiteral("纸")); },
         ListSearch, like(QStringLiteral("纸"))},
        {"list category 1",
         [](Dataset &d) {
             SetCategoryFilter(d, QStringLiteral("dd_spmcb"), 1, false);
             d.open();
         },
         "select * from dd_spmcb where ( fid= ? or jiid= ? or fid2= ? or fid3= ? or fid4= ? or "
         "fid5= ? or fid6= ? or fid7= ? or fid8= ? ) order by iid limit 100",
         QVariantList(9, 1)},
        // No text yet: the materials without a search condition.
        {"picker open",
         [](Dataset &d) { Goods::searchKind(d, QString(), Material); },
         "select * from dd_spmcb where wlorcp= ? order by spbh limit 100",
         {Material}},
        {"picker search pinyin tbz",
         [](Dataset &d) { Goods::searchKind(d, QStringLiteral("tbz"), Material); }, PickerSearch,
         like(QStringLiteral("tbz")) << Material},
        // A category whose goods are materials, as the picker offers them.
        {"picker category 21",
         [](Dataset &d) {
             SetCategoryFilter(d, QStringLiteral("dd_spmcb"), 21, false, kind());
             d.open();
         },
         "select * from dd_spmcb where ( fid= ? or jiid= ? or fid2= ? or fid3= ? or fid4= ? or "
         "fid5= ? or fid6= ? or fid7= ? or fid8= ? ) and wlorcp= ? order by iid limit 100",
         QVariantList(9, 21) << Material},
    };
    return all;
}

// The statement prepared once and stepped again for each run, as the data layer keeps its
// statements.
int rawSqlite(Fixture &f, const Case &c)
{
    // The first operator[] call inserts a null pointer, and prepare then fills that map slot in
    // place.
    sqlite3_stmt *&statement = f.prepared[c.raw];
    if (!statement)
        sqlite3_prepare_v2(f.sqlite, c.raw, -1, &statement, nullptr);
    // A statement that has been stepped to its end must be reset before it runs again. The
    // bindings are replaced just below.
    sqlite3_reset(statement);
    // SQLITE_STATIC tells SQLite not to copy the text, so these buffers must outlive the stepping.
    // They live until the function returns.
    QList<QByteArray> texts;
    for (const QVariant &p : c.params)
        texts << p.toString().toUtf8();
    for (int i = 0; i < texts.size(); ++i) {
        if (c.params.at(i).typeId() == QMetaType::Int)
            sqlite3_bind_int64(statement, i + 1, c.params.at(i).toLongLong());
        else
            sqlite3_bind_text(statement, i + 1, texts.at(i).constData(), int(texts.at(i).size()),
                              SQLITE_STATIC);
    }
    int rows = 0;
    const int columns = sqlite3_column_count(statement);
    // Reads every column of each row once, at most 100 rows because of the limit. The loop stops
    // on SQLITE_DONE or on any error.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int col = 0; col < columns; ++col) {
            switch (sqlite3_column_type(statement, col)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(statement, col));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(statement, col));
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(statement, col));
            }
        }
    }
    return rows;
}

int rawPostgres(PGconn *db, const Case &c)
{
    QByteArray sql(c.raw);
    // Rewrites each ? to $1, $2 and so on for libpq: "spbh like ? or spmc like ?" becomes "spbh
    // like $1 or spmc like $2". This relies on no ? appearing inside a literal, which holds for
    // these statements.
    for (int i = 1, at = 0; (at = int(sql.indexOf('?', at))) >= 0; ++i)
        sql.replace(at, 1, "$" + QByteArray::number(i));
    QList<QByteArray> texts;
    std::vector<const char *> values;
    for (const QVariant &p : c.params)
        texts << p.toString().toUtf8();
    for (const QByteArray &t : texts)
        values.push_back(t.constData());
    // The null type array lets the server infer each parameter's type from its text. The final 0
    // asks for results as text.
    PGresult *result = PQexecParams(db, sql.constData(), int(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < columns; ++col)
            benchmark::DoNotOptimize(PQgetvalue(result, r, col));
    PQclear(result);
    return rows;
}

// The window's step against the raw read of its statement.
void BM_Window(benchmark::State &state)
{
    Fixture &f = fixture();
    const Case &c = cases().at(size_t(state.range(0)));
    state.SetLabel(c.name);
    int rows = 0;
    compareInTurns(
        state,
        [&] {
            c.open(*dbhouse->qspcx);
            // Reads the grid model's row count after the open, which is the point before painting.
            benchmark::DoNotOptimize(f.grid->model()->rowCount());
        },
        [&] { rows = f.pg ? rawPostgres(f.pg, c) : rawSqlite(f, c); });
    // Taken after the loop, so the count is that of the last open.
    state.counters["rows_fetched"] = dbhouse->qspcx->fetchedCount();
    state.counters["raw_rows"] = rows;
}

// Arguments 0 to 6, one per case, so a new case needs the upper bound raised. Real time is used
// because the database's work is not all on this thread's CPU.
BENCHMARK(BM_Window)->DenseRange(0, 6)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The callback drops the fixture, which releases its grid, raw handles and program.
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
