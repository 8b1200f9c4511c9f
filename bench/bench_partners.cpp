// The customer list and the customer picker over 10,000 customers in 100 categories: each
// step that fills the grid (the list's first page, a category, a search, the caller's fill of
// the picker), up to the rows shown and before painting, against the same statement limited
// to its first 100 rows and read by the database's own C library. The counter "ratio" is the
// step's time over that fetch's.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "core/dbware.h"
#include "core/pinyin.h"
#include "masterdata/categorypane.h"
#include "masterdata/khgl.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/os/os.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int Customers = 10000;
constexpr int Categories = 100; // 10 at the top, 9 under each

std::unique_ptr<ProgramFixture> current;

ProgramFixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<ProgramFixture>();
    Connection &c = *dbhouse->adoconn;
    Transaction tx(c);
    QSqlQuery category(c.database());
    category.prepare(QStringLiteral("insert into jf_qyb (ID, PID, Caption2) values (?, ?, ?)"));
    for (int id = 1; id <= Categories; ++id) {
        category.addBindValue(id);
        category.addBindValue(id <= 10 ? 0 : (id - 11) / 9 + 1);
        category.addBindValue(QStringLiteral("类别%1").arg(id));
        category.exec();
    }
    const QStringList surnames{QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                               QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨")};
    QSqlQuery customer(c.database());
    customer.prepare(QStringLiteral(
        "insert into dd_khmcb (khbh, khmc, khdz, lxr, lxdh, pyzjh, lb, jiid, fid, qcqkje) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int k = 0; k < Customers; ++k) {
        const int jiid = 11 + k % 90;
        const QString name = surnames.at(k % surnames.size()) + QStringLiteral("记印刷厂%1").arg(k);
        customer.addBindValue(QStringLiteral("K%1").arg(k, 5, 10, QLatin1Char('0')));
        customer.addBindValue(name);
        customer.addBindValue(QStringLiteral("北京市海淀区学院路%1号").arg(k));
        customer.addBindValue(QStringLiteral("联系人%1").arg(k % 300));
        customer.addBindValue(QStringLiteral("%1%2")
                                  .arg(k % 3 == 0 ? QStringLiteral("138") : QStringLiteral("139"))
                                  .arg(k, 8, 10, QLatin1Char('0')));
        customer.addBindValue(GetPinyinInitials(name));
        customer.addBindValue(QStringLiteral("类别%1").arg(jiid));
        customer.addBindValue(jiid);
        customer.addBindValue((jiid - 11) / 9 + 1);
        customer.addBindValue(k % 7 * 100.0);
        customer.exec();
    }
    tx.commit();
    // Both sides read a settled server, as a working database is: the table analysed and its
    // rows' visibility recorded. Otherwise the server's own analysis arrives at some moment of
    // the run and changes the plan between one side's turn and the other's.
    if (c.dialect() == DbDialect::Postgres)
        QSqlQuery(c.database()).exec(QStringLiteral("vacuum analyze dd_khmcb"));
    return *current;
}

// A fetch of the statement's first 100 rows by the C library: every value read once. On SQLite
// the statement is prepared once and stepped again for each fetch, as the data layer keeps its
// statements; on PostgreSQL it goes with its values, as the data layer sends a list's select.
class RawFetch
{
public:
    RawFetch(QString sql, const QVariantList &params)
    {
        sql += QStringLiteral(" limit 100");
        for (const QVariant &p : params) {
            m_values.push_back(p.toString().toUtf8());
            m_integers.push_back(p.typeId() == QMetaType::Int);
        }
        Connection &c = *dbhouse->adoconn;
        if (PGconn *pg = RawDb::pg(c)) {
            m_pg = pg;
            int n = 0;
            QString numbered;
            for (const QChar ch : sql)
                numbered += ch == u'?' ? QStringLiteral("$%1").arg(++n) : QString(ch);
            m_sql = numbered.toUtf8();
            for (const QByteArray &v : m_values)
                m_pointers.push_back(v.constData());
        } else {
            m_sqlite = RawDb::sqlite(c);
            m_sql = sql.toUtf8();
            sqlite3_prepare_v2(m_sqlite, m_sql.constData(), int(m_sql.size()), &m_statement,
                               nullptr);
        }
    }
    ~RawFetch() { sqlite3_finalize(m_statement); }
    RawFetch(const RawFetch &) = delete;
    RawFetch &operator=(const RawFetch &) = delete;

    void run() const
    {
        long sink = 0;
        if (m_pg) {
            PGresult *r = PQexecParams(m_pg, m_sql.constData(), int(m_pointers.size()), nullptr,
                                       m_pointers.data(), nullptr, nullptr, 0);
            for (int row = 0; row < PQntuples(r); ++row)
                for (int col = 0; col < PQnfields(r); ++col)
                    benchmark::DoNotOptimize(PQgetvalue(r, row, col));
            PQclear(r);
            return;
        }
        sqlite3_reset(m_statement);
        for (size_t i = 0; i < m_values.size(); ++i) {
            if (m_integers[i])
                sqlite3_bind_int64(m_statement, int(i) + 1, m_values[i].toLongLong());
            else
                sqlite3_bind_text(m_statement, int(i) + 1, m_values[i].constData(),
                                  int(m_values[i].size()), SQLITE_STATIC);
        }
        while (sqlite3_step(m_statement) == SQLITE_ROW)
            RawDb::walkSqliteRow(m_statement, &sink);
        benchmark::DoNotOptimize(sink);
    }

private:
    QByteArray m_sql;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_integers; // bound as integers on SQLite, as the window binds them
    std::vector<const char *> m_pointers;
    PGconn *m_pg = nullptr;
    sqlite3 *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

// The step against the raw fetch, with the rows the step left in the grid's dataset.
template <class Step> void compare(benchmark::State &state, Step step, const RawFetch &raw)
{
    compareInTurns(state, step, [&raw] { raw.run(); });
    state.counters["rows_fetched"] = dbhouse->qkhcx->fetchedCount();
}

QTreeWidgetItem *category(QTreeWidget *tree, const QString &caption)
{
    while (tree->topLevelItemCount() == 0)
        QApplication::processEvents();
    return caption.isEmpty()
               ? tree->topLevelItem(0)
               : tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive).first();
}

// The customer list: arg 0 its first page (the root of the tree), 1 a top category with its
// subtree, 2 the search "王".
void BM_CustomerList(benchmark::State &state)
{
    fixture();
    Formkhgl = new TFormkhgl;
    QTreeWidget *tree = Formkhgl->pane()->tree1;
    const QString filter = QStringLiteral(
        "select * from dd_khmcb  where ( fid= ? or jiid= ? or fid2= ? or fid3= ? or fid4= ? or "
        "fid5= ? or fid6= ? or fid7= ? or fid8= ? )   order by iid ");
    if (state.range(0) < 2) {
        QTreeWidgetItem *node =
            category(tree, state.range(0) == 0 ? QString() : QStringLiteral("类别3"));
        tree->setCurrentItem(node);
        const RawFetch raw =
            state.range(0) == 0
                ? RawFetch(QStringLiteral("select * from dd_khmcb   order by iid "), {})
                : RawFetch(filter, QVariantList(9, 3));
        compare(
            state, [] { Formkhgl->pane()->tree1Click(); }, raw);
    } else {
        // From the text typed into the prompt to the rows shown.
        compare(
            state, [] { Formkhgl->search(QStringLiteral("王")); },
            RawFetch(QStringLiteral("select * from dd_khmcb where khbh like ? or khmc like ? "
                                    "or pyzjh like ? order by khbh,khmc "),
                     {QStringLiteral("王%"), QStringLiteral("%王%"), QStringLiteral("%王%")}));
    }
    delete Formkhgl;
    Formkhgl = nullptr;
}

// The customer picker: arg 0 the sales editor's fill before showing it ("先添加客户"), 1 to 3
// its search by phone "138", initials "wj" and code "K0001".
void BM_CustomerPicker(benchmark::State &state)
{
    fixture();
    const PartnerSide &side = PartnerSide::customer();
    if (state.range(0) == 0) {
        compare(
            state, [&] { PartnerPicker::offerAll(side, true); },
            RawFetch(QStringLiteral("select *,(zxsje-zskje+qcqkje) as ljqkje from dd_khmcb "
                                    "order by khmc "),
                     {}));
        return;
    }
    const QString text = QStringList{"", "138", "wj", "K0001"}.at(int(state.range(0)));
    PartnerPicker::offerAll(side, true);
    TFormdckhqmv picker(nullptr);
    picker.show();
    picker.Edit1->setText(text);
    compare(
        state, [&] { picker.BitBtn3->click(); },
        RawFetch(QStringLiteral("select *,(zxsje-zskje+qcqkje) as ljqkje  from dd_khmcb "
                                "where khbh like ? or khmc like ? or pyzjh like ? or lxdh "
                                "like ? order by khmc "),
                 QVariantList(4, text + QLatin1Char('%'))));
}

// Timed by the clock on the wall: the steps mostly wait for the server, and a run sized by
// processor time would repeat each search for minutes.
BENCHMARK(BM_CustomerList)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerPicker)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    Os::settleTimeZone();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current.reset();
    return 0;
}
