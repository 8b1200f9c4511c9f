// Saving a 50-line document as the editors do (a header, then per line an insert and a stock
// update, all in one transaction): through the data layer's datasets, and through the same layer
// with its batch form, each timed in turns with the same statements prepared once through the C
// libraries. Each case reports the ratio of wall time and of processor time to the bare side,
// and the round trips per document of both sides.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each document has this many lines. In the per-line form, one save through the layer runs one
// header insert plus 50 line inserts and 50 stock updates.
constexpr int Lines = 50;
// Equals the number of stock rows seeded W0 to W999, so every code that goods() returns matches a
// row. If the two numbers differ, some stock updates match no row.
constexpr int Goods = 1000;

// The layer and the SQLite side bind these named parameters by name and by position respectively.
// The PostgreSQL side has its own $n copies of these texts in BareDocument, so a change here must
// be made there too.
const char *const HeaderSql =
    "insert into bench_doc (djbh, rq, khbh, je) values (:djbh, :rq, :khbh, :je)";
// saveSqlite binds by position in this column order: djbh is 1 and rq is 6.
const char *const LineSql = "insert into bench_line (djbh, spbh, sl, dj, je, rq) values (:djbh, "
                            ":spbh, :sl, :dj, :je, :rq)";
// The quantity is parameter 1 and the code is parameter 2, both in saveSqlite's binds and in the
// PostgreSQL $1/$2 text.
const char *const StockSql = "update bench_stock set kcsl=kcsl+ :sl where spbh= :spbh";
// The same texts for the layer, made once as a window's literal texts are.
const QString HeaderText = QString::fromLatin1(HeaderSql);
const QString LineText = QString::fromLatin1(LineSql);
const QString StockText = QString::fromLatin1(StockSql);
// The batch form's columns, made once as well.
const QStringList LineColumns{QStringLiteral("spbh"), QStringLiteral("sl"), QStringLiteral("je")};
const QStringList StockColumns{QStringLiteral("spbh"), QStringLiteral("sl")};

// benchDatabase runs the script only on its first call in the process, so both benchmarks share
// these tables. Documents pile up across runs and the stock quantities keep growing. The recursive
// series 0..999 seeds the stock rows W0 to W999 at zero.
Connection &documentDatabase()
{
    Connection &connection = benchDatabase(QStringLiteral(
        "create table bench_doc (iid {ID}, djbh {T}, rq {DT}, khbh {T}, je {F});"
        "create table bench_line (iid {ID}, djbh {T}, spbh {T}, sl {F}, dj {F}, je {F}, rq {DT});"
        "create table bench_stock (iid {ID}, spbh {T} unique, kcsl {F} not null);"
        "insert into bench_stock (spbh, kcsl) with recursive s(r) as (select 0 union all select "
        "r+1 from s where r < 999) select 'W' || r, 0 from s"));
    RawDb::watch(connection);
    return connection;
}

QString documentNumber()
{
    // A single counter shared by the layer side, the bare side and both benchmarks, so no two
    // saved documents get the same number. The seventh call gives "RK00000007": zero-padded, width
    // 8, base 10.
    static int documents = 0;
    return QStringLiteral("RK%1").arg(++documents, 8, 10, QLatin1Char('0'));
}

QString goods(int line)
{
    // Since 37 has no factor in common with 1000 and line is below 50, a document's lines get 50
    // distinct codes: 0 gives W0, 27 gives W999 and 28 gives W36. Codes are unpadded, like the
    // seeded 'W' || r.
    return QStringLiteral("W%1").arg((line * 37) % Goods);
}

// The same statements through the C library, each prepared once on the connection.
class BareDocument
{
public:
    // A non-null SQLite handle selects the SQLite path; otherwise the three statements are
    // prepared by name on PostgreSQL. In both cases preparing happens once, so save() only binds
    // and runs.
    explicit BareDocument(Connection &connection)
        : m_sqlite(RawDb::sqlite(connection)), m_pg(RawDb::pg(connection))
    {
        if (m_sqlite) {
            sqlite3_prepare_v2(m_sqlite, HeaderSql, -1, &m_header, nullptr);
            sqlite3_prepare_v2(m_sqlite, LineSql, -1, &m_line, nullptr);
            sqlite3_prepare_v2(m_sqlite, StockSql, -1, &m_stock, nullptr);
            return;
        }
        // Null parameter types let the server infer them. These names must match the ones used by
        // savePg and by the deallocate in the destructor.
        PQclear(PQprepare(m_pg, "bench_header",
                          "insert into bench_doc (djbh, rq, khbh, je) values ($1, $2, $3, $4)", 4,
                          nullptr));
        PQclear(PQprepare(m_pg, "bench_line",
                          "insert into bench_line (djbh, spbh, sl, dj, je, rq) values ($1, $2, "
                          "$3, $4, $5, $6)",
                          6, nullptr));
        PQclear(PQprepare(m_pg, "bench_stock",
                          "update bench_stock set kcsl=kcsl+ $1 where spbh= $2", 2, nullptr));
    }
    ~BareDocument()
    {
        // sqlite3_finalize on a null statement does nothing, so on PostgreSQL these three calls
        // are no-ops.
        sqlite3_finalize(m_header);
        sqlite3_finalize(m_line);
        sqlite3_finalize(m_stock);
        // Its own statements only: the layer's, prepared on the same connection, stay.
        if (m_pg)
            for (const char *name : {"bench_header", "bench_line", "bench_stock"})
                PQclear(PQexec(m_pg, QByteArray("deallocate ").append(name).constData()));
    }
    BareDocument(const BareDocument &) = delete;
    BareDocument &operator=(const BareDocument &) = delete;

    void save()
    {
        // Kept alive for the whole save because SQLITE_STATIC binds point into this buffer without
        // copying it.
        const QByteArray djbh = documentNumber().toUtf8();
        if (m_sqlite)
            saveSqlite(djbh);
        else
            savePg(djbh);
    }

private:
    void saveSqlite(const QByteArray &djbh)
    {
        // The whole document goes into one explicit transaction, as the layer side's Transaction
        // does, so both sides pay one commit per document.
        sqlite3_exec(m_sqlite, "begin", nullptr, nullptr, nullptr);
        // With SQLITE_STATIC each buffer must outlive the step that uses it: djbh lives for the
        // whole function, spbh for one loop pass, and Rq and the literals for the whole program.
        sqlite3_bind_text(m_header, 1, djbh.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(m_header, 2, Rq, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_header, 3, "K001", -1, SQLITE_STATIC);
        sqlite3_bind_double(m_header, 4, 1234.5);
        sqlite3_step(m_header);
        // The reset lets the statement run again; the old bindings stay until the next loop pass
        // rebinds them.
        sqlite3_reset(m_header);
        for (int i = 0; i < Lines; ++i) {
            const QByteArray spbh = goods(i).toUtf8();
            sqlite3_bind_text(m_line, 1, djbh.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(m_line, 2, spbh.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(m_line, 3, i + 1.5);
            sqlite3_bind_double(m_line, 4, 12.25);
            sqlite3_bind_double(m_line, 5, (i + 1.5) * 12.25);
            sqlite3_bind_text(m_line, 6, Rq, -1, SQLITE_STATIC);
            sqlite3_step(m_line);
            sqlite3_reset(m_line);
            // Adds the line's quantity to the stock row of the goods code just written in the
            // line.
            sqlite3_bind_double(m_stock, 1, i + 1.5);
            sqlite3_bind_text(m_stock, 2, spbh.constData(), -1, SQLITE_STATIC);
            sqlite3_step(m_stock);
            sqlite3_reset(m_stock);
        }
        sqlite3_exec(m_sqlite, "commit", nullptr, nullptr, nullptr);
    }

    void savePg(const QByteArray &djbh)
    {
        // Every parameter is sent as text for the server to convert, and the last argument 0 asks
        // for text results.
        PQclear(PQexec(m_pg, "begin"));
        const char *header[] = {djbh.constData(), Rq, "K001", "1234.5"};
        PQclear(PQexecPrepared(m_pg, "bench_header", 4, header, nullptr, nullptr, 0));
        for (int i = 0; i < Lines; ++i) {
            const QByteArray spbh = goods(i).toUtf8();
            const QByteArray sl = QByteArray::number(i + 1.5);
            const QByteArray je = QByteArray::number((i + 1.5) * 12.25);
            const char *line[] = {djbh.constData(), spbh.constData(), sl.constData(),
                                  "12.25",          je.constData(),   Rq};
            PQclear(PQexecPrepared(m_pg, "bench_line", 6, line, nullptr, nullptr, 0));
            const char *stock[] = {sl.constData(), spbh.constData()};
            PQclear(PQexecPrepared(m_pg, "bench_stock", 2, stock, nullptr, nullptr, 0));
        }
        PQclear(PQexec(m_pg, "commit"));
    }

    // The same moment as the layer side's rq of 2024-05-06 00:00, written as text.
    static constexpr const char *Rq = "2024-05-06 00:00:00";
    sqlite3 *m_sqlite;
    PGconn *m_pg;
    sqlite3_stmt *m_header = nullptr;
    sqlite3_stmt *m_line = nullptr;
    sqlite3_stmt *m_stock = nullptr;
};

void writeHeader(Dataset &qin, const QString &djbh, const QDateTime &rq)
{
    // The dataset is closed and its text and parameters set anew on every call, as a window does
    // when it saves.
    qin.close();
    qin.setSql(HeaderText);
    qin.setParameter(QStringLiteral("djbh"), djbh);
    qin.setParameter(QStringLiteral("rq"), rq);
    qin.setParameter(QStringLiteral("khbh"), QStringLiteral("K001"));
    qin.setParameter(QStringLiteral("je"), 1234.5);
    qin.execute();
}

// The round trips of one document of each side (untimed, on PostgreSQL), then documents saved
// through the layer, each in one transaction (the header, then the lines as `writeLines` writes
// them), timed in turns with the bare side.
template <class WriteLines> void compareDocuments(benchmark::State &state, WriteLines writeLines)
{
    Connection &connection = documentDatabase();
    Dataset qin(&connection, QStringLiteral("qin"));
    Dataset qup(&connection, QStringLiteral("qup"));
    BareDocument bare(connection);
    const QDateTime rq(QDate(2024, 5, 6), QTime(0, 0));
    // Captures qin and qup by reference, so every document saved through the layer reuses the same
    // two datasets.
    const auto layer = [&] {
        const QString djbh = documentNumber();
        Transaction tx(connection);
        writeHeader(qin, djbh, rq);
        writeLines(qin, qup, djbh, rq);
        tx.commit();
    };
    // One document per side is saved untimed, and the change in RawDb::roundTrips around each save
    // gives that side's round trips per document. These two documents stay in the tables.
    const long before = RawDb::roundTrips();
    layer();
    const long between = RawDb::roundTrips();
    bare.save();
    state.counters["round_trips_per_document"] = static_cast<double>(between - before);
    state.counters["raw_round_trips"] = static_cast<double>(RawDb::roundTrips() - between);
    // Runs the layer in the benchmark loop and the bare side as many times, choosing which goes
    // first by turns.
    compareInTurns(state, layer, [&bare] { bare.save(); });
}

// As a window saves: the data module's datasets, statement text and parameters set each time.
void BM_DocumentThroughLayer(benchmark::State &state)
{
    compareDocuments(state,
                     [](Dataset &qin, Dataset &qup, const QString &djbh, const QDateTime &rq) {
                         // qin alternates between the header text and LineText, so its text is set
                         // again on each line, while qup only ever carries StockText.
                         for (int line = 0; line < Lines; ++line) {
                             const QString spbh = goods(line);
                             qin.close();
                             qin.setSql(LineText);
                             qin.setParameter(QStringLiteral("djbh"), djbh);
                             qin.setParameter(QStringLiteral("spbh"), spbh);
                             qin.setParameter(QStringLiteral("sl"), line + 1.5);
                             qin.setParameter(QStringLiteral("dj"), 12.25);
                             qin.setParameter(QStringLiteral("je"), (line + 1.5) * 12.25);
                             qin.setParameter(QStringLiteral("rq"), rq);
                             qin.execute();
                             qup.close();
                             qup.setSql(StockText);
                             qup.setParameter(QStringLiteral("sl"), line + 1.5);
                             qup.setParameter(QStringLiteral("spbh"), spbh);
                             qup.execute();
                         }
                     });
}

// Through the layer, the work lines and the stock changes each as one batch.
void BM_DocumentBatch(benchmark::State &state)
{
    compareDocuments(state,
                     [](Dataset &qin, Dataset &qup, const QString &djbh, const QDateTime &rq) {
                         QList<QVariantList> lines;
                         QList<QVariantList> stock;
                         for (int line = 0; line < Lines; ++line) {
                             const QString spbh = goods(line);
                             lines.append({spbh, line + 1.5, (line + 1.5) * 12.25});
                             stock.append({spbh, line + 1.5});
                         }
                         qin.setSql(LineText);
                         // djbh, dj and rq are bound once and shared by all 50 rows of the batch.
                         qin.setParameter(QStringLiteral("djbh"), djbh);
                         qin.setParameter(QStringLiteral("dj"), 12.25);
                         qin.setParameter(QStringLiteral("rq"), rq);
                         qin.executeBatch(LineColumns, lines);
                         qup.setSql(StockText);
                         qup.executeBatch(StockColumns, stock);
                     });
}

// Each case runs for at least two seconds and reports in milliseconds.
BENCHMARK(BM_DocumentThroughLayer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DocumentBatch)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    // Nothing to clean up here: runBenchmarks itself drops the shared connection after the
    // benchmarks.
    return runBenchmarks(argc, argv, [] {});
}
