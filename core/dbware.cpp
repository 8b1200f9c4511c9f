/*
 * Defines the values the windows share for the whole run and builds the data module that owns both
 * connections and every named dataset. The constructor sets up the datasets, the update tables,
 * the master-detail links, the report registrations and the hooks that price work lines and
 * publish their totals. ServerParams and LocalParams describe the two databases, and
 * EnsureConnected reopens the server from the settings. LastDealPrice reuses the shared qdcjg
 * dataset, so it needs dbhouse to be constructed first.
 */
#include "dbware.h"

#include "Global.h"
#include "printmark.h"
#include "rounding.h"

#include "platform/db/valuetext.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"

// These start values hold until something assigns them; OperatorId also feeds every generated
// document and master code.
QString OperatorCode = QStringLiteral("admin");
QString OperatorName;
QString DocumentMaker;
QString OperatorPassword;
QString OperatorId = QStringLiteral("001");
QString OperatorScope;
bool LoggedIn = false;
int PrintDocKind = 1;
QString PrintDocNo;
QString SelectedKey;
QString SelectedCategory;
QString LocateKey;
int LocateIid = 0;
QString GoodsKind;
QString PickerCallerKind = QStringLiteral("采购单");
int ChildFormTop = 0;
int ChildFormLeft = 0;
bool PhotoEditSaved = false;
QString PhotoSourceFile;
QString PhotoJpegFile;

// Null until assigned. Every function here that reads it (LastDealPrice, the DataHub lookups)
// needs the module built first.
Tdbhouse *dbhouse = nullptr;

// The upper limit is checked first. With sx 5, xx 8 and kcsl 6 the result is "过量", not "不足". With
// kcsl 10 and sx 12 it is "正常" unless xx is 10 or more.
QString StockStatusRule(double kcsl, double sx, double xx)
{
    if (kcsl > sx)
        return QStringLiteral("过量");
    if (kcsl <= xx)
        return QStringLiteral("不足");
    return QStringLiteral("正常");
}

Tdbhouse::Tdbhouse(QObject *parent)
    : QObject(parent), adoconn(new Connection(this)), adobd(new Connection(this))
{
    adoconn->setObjectName(QStringLiteral("adoconn"));
    adobd->setObjectName(QStringLiteral("adobd"));

    // These datasets run on the local work file (adobd). DataHub::shared rejects them because it
    // only accepts datasets on adoconn.
    const std::pair<Dataset **, const char *> localSets[] = {
        {&qrkbd, "qrkbd"}, {&qckbd, "qckbd"}, {&qckbdll, "qckbdll"}, {&qcxbd, "qcxbd"},
        {&qsjbd, "qsjbd"}, {&qinsbd, "qinsbd"}, {&qupbd, "qupbd"}, {&qsumbd, "qsumbd"},
        {&qzbd, "qzbd"}, {&qcwhzbd, "qcwhzbd"}, {&qplhz, "qplhz"}, {&qplmx, "qplmx"},
        {&qupdy, "qupdy"}, {&qkh, "qkh"}, {&qdd, "qdd"}, {&qkhd, "qkhd"}, {&qddd, "qddd"},
        {&qkdst2, "qkdst2"}};
    // Each dataset is a child of the module, so it is freed with it, and its object name is what
    // findChild looks up.
    for (const auto &[slot, name] : localSets)
        *slot = new Dataset(adobd, QString::fromLatin1(name), this);
    const std::pair<Dataset **, const char *> serverSets[] = {
        {&qcx, "qcx"}, {&qup, "qup"}, {&qin, "qin"}, {&qins, "qins"}, {&qsum, "qsum"}, {&qy, "qy"},
        {&qsj, "qsj"}, {&qlsh, "qlsh"}, {&userk, "userk"}, {&pub, "pub"}, {&quserk, "quserk"},
        {&funk, "funk"}, {&subfunk, "subfunk"}, {&yhgrant, "yhgrant"}, {&cx, "cx"}, {&qed, "qed"},
        {&qkhcx, "qkhcx"}, {&qgyscx, "qgyscx"}, {&qspcx, "qspcx"}, {&qywycx, "qywycx"},
        {&qcwzy, "qcwzy"}, {&qkcr, "qkcr"}, {&qbj, "qbj"}, {&qdckc, "qdckc"}, {&qtp, "qtp"},
        {&qsave3, "qsave3"}, {&qnr, "qnr"}, {&qjgg, "qjgg"}, {&qjkh, "qjkh"}, {&qjsf, "qjsf"},
        {&qyg, "qyg"}, {&qdel, "qdel"}, {&qrkhzcx, "qrkhzcx"}, {&qrkmxcx, "qrkmxcx"},
        {&qckhzcx, "qckhzcx"}, {&qckmxcx, "qckmxcx"}, {&qtjcx, "qtjcx"}, {&qddwjcx, "qddwjcx"},
        {&qdyy, "qdyy"}, {&qkhdxun, "qkhdxun"}, {&qz, "qz"}, {&qhkmx, "qhkmx"},
        {&qhgyscx, "qhgyscx"}, {&qsrcx, "qsrcx"}, {&qzccx, "qzccx"}, {&qdcjg, "qdcjg"}};
    for (const auto &[slot, name] : serverSets)
        *slot = new Dataset(adoconn, QString::fromLatin1(name), this);

    // The work lines are edited in the editors' grids.
    const QStringList iid{QStringLiteral("iid")};
    // iid identifies the row that an edit in the grid writes back or deletes.
    qrkbd->setUpdateTable(QStringLiteral("dd_rkmxbls"), iid);
    qckbd->setUpdateTable(QStringLiteral("dd_ckmxbls"), iid);
    qckbdll->setUpdateTable(QStringLiteral("dd_ckmxblsll"), iid);
    // Before a line is stored, its amount is recomputed from quantity and price.
    qrkbd->beforePost = [this](Dataset &d) { qrkbdBeforePost(d); };
    qckbd->beforePost = [this](Dataset &d) { qckbdBeforePost(d); };
    // The same handler serves both post and delete, so removing a line also republishes the
    // status-bar totals.
    qrkbd->afterPost = qrkbd->afterDelete = [this](Dataset &d) { qrkbdAfterPost(d); };
    qckbdll->afterPost = qckbdll->afterDelete = [this](Dataset &d) { qckbdllAfterPost(d); };

    // The print staging tables, read by the report templates.
    qkh->setSql(QStringLiteral("select * from tb_khb order by iid"));
    qdd->setSql(QStringLiteral("select * from tb_mxb"));
    // qdd follows the current qkh row through zdjh, so a template printing a document's header
    // also gets only its detail rows.
    qdd->setMaster(qkh, {QStringLiteral("zdjh")}, {QStringLiteral("zdjh")},
                   {QStringLiteral("zdjh"), QStringLiteral("ixh")});
    qkhd->setSql(QStringLiteral("select * from tb_khb"));
    qddd->setSql(QStringLiteral("select * from tb_mxb"));
    qddd->setMaster(qkhd, {QStringLiteral("khbh")}, {QStringLiteral("khbh")},
                    {QStringLiteral("khbh")});
    qkdst2->setSql(QStringLiteral("select * from x_hkdyb"));
    // The report templates read these under their link names, and a print from any preview
    // marks the work lines of the document it shows.
    Report::registerDataset(QStringLiteral("qkhdb_s"), qkh);
    Report::registerDataset(QStringLiteral("qdddb_s"), qdd);
    Report::registerDataset(QStringLiteral("qkhdbd_s"), qkhd);
    Report::registerDataset(QStringLiteral("qddddb_s"), qddd);
    Report::registerDataset(QStringLiteral("qkdst2_s"), qkdst2);
    // Registered once for every preview: any print then calls MarkPrinted.
    ReportPreview::setPrintedStatusHook([] { MarkPrinted(); });

    quserk->setSql(QStringLiteral("select * from userk"));
    // quserk writes rows back keyed by dm.
    quserk->setUpdateTable(QStringLiteral("userk"), {QStringLiteral("dm")});
    yhgrant->setUpdateTable(QStringLiteral("yhqxb"), {QStringLiteral("iid")});
    subfunk->setSql(QStringLiteral("select * from scd"));
    // subfunk shows the scd rows whose ownerename matches the current funk row.
    subfunk->setMaster(funk, {QStringLiteral("ownerename")}, {QStringLiteral("ownerename")});
    qsave3->setSql(QStringLiteral("select * from dd_sptpb"));
    qsave3->setUpdateTable(QStringLiteral("dd_sptpb"), {QStringLiteral("spbh")});

    // expr1001 is the stock value, kcsl times the goods' purchase price jhdj.
    qkcr->setSql(QStringLiteral(
        "select dd_kcb.iid,dd_kcb.ckmc,dd_spmcb.spbh,dd_spmcb.jhdj,dd_spmcb.spmc,dd_spmcb.xhgg,"
        "dd_spmcb.dw,dd_kcb.kcsl, (dd_kcb.kcsl*dd_spmcb.jhdj) as expr1001 ,dd_kcb.kczt,dd_kcb.sx,"
        "dd_kcb.xx ,dd_kcb.scrq,dd_kcb.yxrq,dd_kcb.ph,dd_spmcb.pzwh,dd_spmcb.cd   from "
        "dd_spmcb,dd_kcb where   dd_spmcb.spbh=dd_kcb.spbh"));
    // kczt2 is not stored: onCalcFields fills it for each row from that row's kcsl, sx and xx.
    qkcr->addCalculatedField(QStringLiteral("kczt2"));
    qkcr->onCalcFields = [this](Dataset &d) { qkcrCalcFields(d); };
}

ConnectionParams Tdbhouse::ServerParams(const QString &server)
{
    ConnectionParams p;
    // Any other driver name is passed on, so that the login can refuse it by name.
    p.driver = GlobalSettings->str_dbdriver.trimmed().toUpper();
    if (p.driver.isEmpty())
        p.driver = QStringLiteral("QSQLITE");
    if (p.driver == QLatin1String("QSQLITE")) {
        p.databaseName = Os::programFolder() + QStringLiteral("dat/xsddgl.db");
    } else {
        p.host = server.trimmed();
        // A port that is empty, non-numeric, zero or negative gives toInt 0 or less, so it becomes
        // 5432.
        p.port = GlobalSettings->str_dbport.toInt();
        if (p.port <= 0)
            p.port = 5432;
        p.databaseName = GlobalSettings->str_dbname;
        p.user = GlobalSettings->str_dbuser;
    }
    return p;
}

ConnectionParams Tdbhouse::LocalParams()
{
    ConnectionParams p;
    p.databaseName = Os::programFolder() + QStringLiteral("dat/djdb.db");
    // A statement of all parties writes megabytes in one transaction: kept in memory
    // until it commits, the file's journal is synced once instead of at every spill.
    p.cacheKiB = 64 * 1024;
    return p;
}

void Tdbhouse::EnsureConnected()
{
    // Closing first makes the new parameters take effect on the following open rather than leaving
    // an old session in place.
    adoconn->close();
    adoconn->setParams(ServerParams(GlobalSettings->str_server));
    adoconn->open();
}

void Tdbhouse::qrkbdBeforePost(Dataset &line)
{
    // je is sl times dj rounded to two decimals; sl 2.5 and dj 3.3 give 8.25.
    line.setValue(QStringLiteral("je"),
                  RoundToDecimals(2, line.field(QStringLiteral("sl")).asFloat() *
                                         line.field(QStringLiteral("dj")).asFloat()));
}

void Tdbhouse::qckbdBeforePost(Dataset &line)
{
    // Outbound lines are priced by the same rule as inbound ones.
    qrkbdBeforePost(line);
}

void Tdbhouse::publishTotals(const QString &table,
                             void (Tdbhouse::*signal)(const QString &, const QString &))
{
    // qsumbd is closed before its statement is replaced, and closed again after reading. This
    // leaves it free for the next table's totals.
    qsumbd->close();
    qsumbd->setSql(
        QStringLiteral("select sumdecimal(sl) as expr1001,sumdecimal(je) as expr1002  from ") +
        table + QLatin1Char(' '));
    qsumbd->open();
    // The single result row carries the quantity as expr1001 and the amount as expr1002, both
    // turned into display text.
    const QString quantity = ValueText::number(qsumbd->field(QStringLiteral("expr1001")).asFloat());
    const QString amount = ValueText::number(qsumbd->field(QStringLiteral("expr1002")).asFloat());
    qsumbd->close();
    // The signal arrives as a member pointer, so one routine serves both the stock-in and the
    // requisition totals.
    emit(this->*signal)(quantity, amount);
}

void Tdbhouse::qrkbdAfterPost(Dataset &)
{
    // Runs after every post or delete on qrkbd.
    publishTotals(QStringLiteral("dd_rkmxbls"), &Tdbhouse::stockInTotalsChanged);
}

void Tdbhouse::qckbdllAfterPost(Dataset &)
{
    publishTotals(QStringLiteral("dd_ckmxblsll"), &Tdbhouse::requisitionTotalsChanged);
}

void Tdbhouse::qkcrCalcFields(Dataset &row)
{
    // Called per row while the dataset fills its calculated fields.
    row.setValue(QStringLiteral("kczt2"),
                 StockStatusRule(row.field(QStringLiteral("kcsl")).asFloat(),
                                 row.field(QStringLiteral("sx")).asFloat(),
                                 row.field(QStringLiteral("xx")).asFloat()));
}

double LastDealPrice(const QString &khbh, const QString &spbh, bool latest)
{
    Dataset *q = dbhouse->qdcjg;
    // qdcjg is shared, so it is closed and rebound on every call; its earlier statement and
    // parameters are discarded.
    q->close();
    q->setSql(QStringLiteral("select * from j_ckb where khbh= :khbh and spbh= :spbh  "));
    q->setParameter(QStringLiteral("khbh"), khbh);
    q->setParameter(QStringLiteral("spbh"), spbh);
    q->open();
    // No rows for the customer and goods give 0. Otherwise the current row after open supplies
    // zxdj when latest is true, or dj when it is false.
    const double price = q->isEmpty() ? 0
                                      : q->field(latest ? QStringLiteral("zxdj") : QStringLiteral("dj")).asFloat();
    // Closed before returning, so the next caller finds it idle.
    q->close();
    return price;
}
