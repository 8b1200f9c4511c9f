// The list grid on a long list: exports to .xls and .csv, and the first painted page of the
// grid, each against a bare forward-only QSqlQuery walk of the same statement.
#include "core/listexport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/os/os.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompt.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Columns counts the columns after iid, so the walk reads indexes 0 to Columns, which is 11
// values, matching the 11 columns statement() selects.
constexpr int Rows = 100000;
constexpr int Columns = 10;

// Made once: a test database, a connection opened on it, and a temporary folder that receives the
// export files.
struct Fixture
{
    TestDatabase database;
    Connection connection;
    QTemporaryDir folder;
};

std::unique_ptr<Fixture> current;

Fixture &fixture()
{
    if (current)
        return *current;
    current = std::make_unique<Fixture>();
    Fixture &f = *current;
    f.connection.setParams(f.database.serverParams());
    f.connection.open();
    const QString ddl = QStringLiteral(
        "create table bench (iid {ID}, spbh {T}, spmc {T}, xhgg {T}, dw {T}, sl {F}, dj {F}, "
        "je {F}, js {I}, drq {DT}, bzsm {T})");
    execScript(f.connection, ddl);
    // All 100,000 inserts run in one transaction and commit once.
    Transaction tx(f.connection);
    QSqlQuery insert(f.connection.database());
    insert.prepare(QStringLiteral("insert into bench (spbh, spmc, xhgg, dw, sl, dj, je, js, drq, "
                                  "bzsm) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QVariant date = f.connection.toDb(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    for (int r = 0; r < Rows; ++r) {
        insert.addBindValue(QStringLiteral("W%1").arg(r, 6, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("铜版纸%1克").arg(r % 400));
        insert.addBindValue(QStringLiteral("787×1092"));
        insert.addBindValue(QStringLiteral("令"));
        insert.addBindValue(r % 97 + 0.5);
        insert.addBindValue(12.25);
        // je is sl times dj: for r=3 it is 3.5*12.25=42.875.
        insert.addBindValue((r % 97 + 0.5) * 12.25);
        insert.addBindValue(r % 50);
        insert.addBindValue(date);
        insert.addBindValue(QStringLiteral("备注%1").arg(r));
        insert.exec();
    }
    tx.commit();
    return f;
}

// The rows argument bounds iid. With 65535 the statement reads the rows with iid up to 65535, and
// with Rows it reads the whole table.
QString statement(int rows)
{
    return QStringLiteral("select iid, spbh, spmc, xhgg, dw, sl, dj, je, js, drq, bzsm from bench "
                          "where iid <= %1 order by iid")
        .arg(rows);
}

// Stands in for the desktop's file manager, which the export opens on the folder.
class FolderOpener : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &) {}
};

// Index 4 (sl) and index 6 (je) carry sum footers, and BM_GridFooterTotals reads index 6.
QList<GridColumn> columns()
{
    return {{.fieldName = "spbh", .title = "编号"},
            {.fieldName = "spmc", .title = "名称"},
            {.fieldName = "xhgg", .title = "规格"},
            {.fieldName = "dw", .title = "单位"},
            {.fieldName = "sl",
             .title = "数量",
             .displayFormat = "0.00",
             .footer = GridColumn::Footer::Sum},
            {.fieldName = "dj", .title = "单价"},
            {.fieldName = "je",
             .title = "金额",
             .displayFormat = "0.00",
             .footer = GridColumn::Footer::Sum},
            {.fieldName = "js", .title = "件数"},
            {.fieldName = "drq", .title = "日期"},
            {.fieldName = "bzsm", .title = "备注"}};
}

// The bare walk: every value of the first rows of the statement read once.
void BM_BareWalk(benchmark::State &state)
{
    Fixture &f = fixture();
    const int limit = int(state.range(0));
    for (auto _ : state) {
        // A new forward-only query each iteration, so rows that have been read are not kept.
        QSqlQuery q(f.connection.database());
        q.setForwardOnly(true);
        q.exec(statement(Rows));
        for (int read = 0; read < limit && q.next(); ++read)
            for (int c = 0; c <= Columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
}

// Opening the list in a shown grid: arg 1 paints the first page (the footer's totals follow
// the paint), arg 0 stops before painting, to tell the data's share from the painting's.
void BM_GridFirstPage(benchmark::State &state)
{
    Fixture &f = fixture();
    Dataset list(&f.connection, QStringLiteral("qlist"));
    list.setSql(statement(Rows));
    list.setPaging(QString(), QStringLiteral("iid"));
    ListGrid grid;
    // A fixed size keeps the first page's row count the same at every run.
    grid.resize(1000, 700);
    grid.setColumns(columns());
    grid.setDataset(&list);
    grid.show();
    for (auto _ : state) {
        list.open();
        if (state.range(0) == 1)
            benchmark::DoNotOptimize(grid.grab());
    }
    state.counters["rows_fetched"] = list.fetchedCount();
}

// The footer's totals of the whole list, worked out by the database.
void BM_GridFooterTotals(benchmark::State &state)
{
    Fixture &f = fixture();
    Dataset list(&f.connection, QStringLiteral("qlist"));
    list.setSql(statement(Rows));
    list.setPaging(QString(), QStringLiteral("iid"));
    GridModel model;
    model.setColumns(columns());
    model.setDataset(&list);
    for (auto _ : state) {
        list.open();
        // Column 6 is je, so this takes its sum over the whole list.
        benchmark::DoNotOptimize(model.footerText(6));
    }
    state.counters["rows_fetched"] = list.fetchedCount();
}

// The list export as the operator starts it on an open list: save dialog answered, every
// record written.
void BM_ExportXls(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString file = f.folder.filePath(QStringLiteral("list.xls"));
    // Answers the save dialog with the file in the temporary folder. The lambda holds file by
    // reference, so the script is cleared before the function returns.
    FileDialogs::setScript(
        [&](const FileDialogs::SaveRequest &) { return FileDialogs::SaveAnswer{file}; });
    Prompt::Script script;
    Prompt::setScript(&script);
    Dataset list(&f.connection, QStringLiteral("qlist"));
    list.setSql(statement(int(state.range(0))));
    list.setPaging(QString(), QStringLiteral("iid"));
    ListGrid grid;
    grid.setColumns(columns());
    grid.setDataset(&list);
    for (auto _ : state) {
        list.open();
        ExportGridEhToXls(&list, &grid);
    }
    // The export ends with a prompt, and 数据导出完毕！ (data export finished) is its success text. Any
    // other last text is reported as the error.
    if (script.lastText() != QStringLiteral("数据导出完毕！"))
        state.SkipWithError(qPrintable(script.lastText()));
    state.counters["bytes"] = double(QFileInfo(file).size());
    // Both scripts point at locals of this function, so they are cleared before those locals go.
    Prompt::setScript(nullptr);
    FileDialogs::setScript({});
}

void BM_ExportCsv(benchmark::State &state)
{
    Fixture &f = fixture();
    Dataset list(&f.connection, QStringLiteral("qlist"));
    list.setSql(statement(int(state.range(0))));
    list.setPaging(QString(), QStringLiteral("iid"));
    GridModel model;
    model.setColumns(columns());
    model.setDataset(&list);
    const QString file = f.folder.filePath(QStringLiteral("list.csv"));
    for (auto _ : state) {
        list.open();
        // QSaveFile writes to a temporary file and replaces list.csv only on commit().
        QSaveFile out(file);
        out.open(QIODevice::WriteOnly);
        QString error;
        if (!GridExport::write(model, GridExport::Format::Csv, &out, &error) || !out.commit())
            state.SkipWithError(qPrintable(error));
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}

// A .xls sheet holds 65535 records; the .csv takes the whole list.
BENCHMARK(BM_BareWalk)->Arg(100)->Arg(65535)->Arg(Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFirstPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFooterTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXls)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Arg(Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    Os::settleTimeZone();
    // Defaults to the offscreen platform so the grid can be shown and grabbed without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FolderOpener opener;
    // Routes file URLs to the opener's open slot.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture goes while the application still exists, before the handler is removed.
    current.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    return 0;
}

#include "bench_grid.moc"
