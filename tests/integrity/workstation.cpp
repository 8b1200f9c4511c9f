// A workstation of the integrity tests, started by them as a process of its own. It logs in as
// an operator over connections of its own to the test's database and local work file and runs
// the program's own save and delete services, writing one line to standard output for each
// action once it has returned:
//
//   saved <kind> <number> <amount>    resaved <kind> <number> <amount>
//   stale <kind> <number> (a re-save refused: another changed or deleted the document since)
//   deleted <kind> <number>           gone <kind> <number> (changed or deleted by another
//                                     since it was read: nothing deleted)
//   slip <number>                     slipdeleted <number>       paymentdeleted <number>
//   partner <code> <amount>
//   refused <action> <reason>         retry <code>               done
//
//   integrity_workstation actions key=value...   random actions on the shared goods and partners
//   integrity_workstation saveloop key=value...  50-line documents saved until it is killed
//   integrity_workstation tokens key=value...    one document saved, its token reported as
//                                                "token <token> <number>", then the tokens of
//                                                saves older than a week cleared, as at login
//   integrity_workstation crosswise key=value... one stock-in document saved for `partner` with
//                                                the goods of `goods` ("G02,G04"), then re-saved
//                                                at each line "go" of standard input with those
//                                                of `other` and `goods` in turn, until its end
//
// Keys: driver, database, host, port, user (the server), local (the work file), operator,
// name, seed, actions, seconds, partner, goods, other.

#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/savetokens.h"
#include "documents/dockind.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "finance/ledgerbook.h"
#include "finance/statementside.h"
#include "masterdata/partnereditor.h"
#include "masterdata/partnerside.h"
#include "platform/db/statement.h"
#include "platform/ui/prompt.h"
#include "stockin/stockinkind.h"
#include "stockout/stockoutkinds.h"
#include "tests/support/goodsline.h"
#include "tests/support/newstockin.h"
#include "tests/support/sql.h"
#include "tests/support/testheader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

namespace {

QHash<QString, QString> Options;
QRandomGenerator Random;

void report(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void countRetries(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "quorin.db.retry") == 0) {
        report(QStringLiteral("retry ") +
               message.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(',')));
        return;
    }
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

template <class T> const T &pick(const QList<T> &list)
{
    return list.at(Random.bounded(int(list.size())));
}

const QStringList Goods{"G01", "G02", "G03", "G04", "G05", "G06", "G07", "G08", "G09", "G10"};
const QStringList Suppliers{"S1", "S2", "S3"};
const QStringList Customers{"C1", "C2", "C3"};
const QStringList Employees{"E1", "E2", "E3"};

struct Kind
{
    const DocKind &kind;
    QString name;
    QString (*newNumber)(const QDate &);
    const QStringList &partners;
};

const Kind &stockIn()
{
    static const Kind k{StockInKind(), QStringLiteral("RK"), NewStockInNumber, Suppliers};
    return k;
}
const Kind &sales()
{
    static const Kind k{SalesKind(), QStringLiteral("CK"), NewStockOutNumber, Customers};
    return k;
}
const Kind &requisition()
{
    static const Kind k{RequisitionKind(), QStringLiteral("LL"), NewRequisitionNumber, Employees};
    return k;
}

// Fills the work lines and saves them under a header of the partner; a re-save replaces the
// stored version `version`.
SaveOutcome save(const Kind &kind, const QString &number, const QString &partner,
                 const QString &version, bool own, int lines)
{
    WorkTable work(kind.kind);
    work.clear();
    for (int i = 0; i < lines; ++i)
        work.insertLine(
            goodsLine(pick(Goods), 1 + Random.bounded(5), 0.25 * (1 + Random.bounded(40))));
    DocHeader header =
        testHeader(number, QDate::currentDate(), partner,
                   kind.kind.hasDebt() && Random.bounded(2) ? Random.bounded(3000) / 100.0 : 0);
    header.version = version;
    const SaveOutcome outcome = SaveDocument(kind.kind, header, own);
    report(QStringLiteral("%1 %2 %3 %4")
               .arg(own ? QStringLiteral("resaved") : QStringLiteral("saved"), kind.name,
                    outcome.number)
               .arg(outcome.amount));
    return outcome;
}

SaveOutcome saveNew(const Kind &kind, int lines)
{
    return save(kind, kind.newNumber(QDate::currentDate()), pick(kind.partners), {}, false, lines);
}

QStringList column(const QString &sql, const QString &column)
{
    Statement select(*dbhouse->adoconn, sql);
    select.exec();
    QStringList values;
    while (select.next())
        values << select.text(column);
    return values;
}

// A stored document of the kind other than a partner's opening one, which belongs to the
// partner editors; empty when there is none.
QString storedNumber(const Kind &kind)
{
    const QString where =
        kind.kind.hasDebt() ? QStringLiteral(" where coalesce(sfqc,'')<>'Y'") : QString();
    const QStringList numbers = column(
        QStringLiteral("select %1 from %2").arg(kind.kind.keyColumn, kind.kind.headerTable) + where,
        kind.kind.keyColumn);
    return numbers.isEmpty() ? QString() : pick(numbers);
}

void deleteOne(const Kind &kind)
{
    const QString number = storedNumber(kind);
    if (number.isEmpty())
        return;
    // The version a list read, deleted a moment later.
    const QString version = storedVersion(kind.kind, number);
    QThread::msleep(Random.bounded(30));
    report((DeleteDocument(kind.kind, number, version) ? QStringLiteral("deleted %1 %2")
                                                       : QStringLiteral("gone %1 %2"))
               .arg(kind.name, number));
}

// A document anyone saved, loaded as the editor does and re-saved a moment later, now and then
// for another partner; others may re-save or delete it meanwhile.
void resaveOne(const Kind &kind)
{
    const QString number = storedNumber(kind);
    if (number.isEmpty())
        return;
    const std::optional<DocHeader> loaded = DocLoader::readHeader(kind.kind, number);
    if (!loaded)
        return;
    QThread::msleep(Random.bounded(30));
    try {
        save(kind, number, Random.bounded(3) ? loaded->partnerCode : pick(kind.partners),
             loaded->version, true, 1 + Random.bounded(3));
    } catch (const StaleDocument &) {
        report(QStringLiteral("stale %1 %2").arg(kind.name, number));
    }
}

const StatementSide &side(bool customers)
{
    return StatementSide::of(customers ? Side::Customer : Side::Supplier);
}

void slip()
{
    const bool customers = Random.bounded(2);
    FreeLedgerEntry entry;
    entry.zddh = NewPaymentNumber();
    entry.zy = QStringLiteral("预收");
    entry.hkje = (1 + Random.bounded(5000)) / 100.0;
    entry.djrq = QDate::currentDate();
    entry.czy = OperatorCode;
    entry.khbh = pick(customers ? Customers : Suppliers);
    entry.khmc = QStringLiteral("名称") + entry.khbh;
    report(QStringLiteral("slip ") + SaveFreeLedgerEntry(side(customers), entry));
}

void deleteSlip()
{
    const bool customers = Random.bounded(2);
    Statement select(*dbhouse->adoconn,
                     QStringLiteral("select iid,zddh,qkdh from dd_hkb where bz= :bz order by iid"));
    select.bind(QStringLiteral("bz"), side(customers).account.ledgerKind).exec();
    struct Row
    {
        qint64 iid;
        QString zddh;
        bool free;
    };
    QList<Row> rows;
    while (select.next())
        rows.append({select.value(QStringLiteral("iid")).toLongLong(),
                     select.text(QStringLiteral("zddh")),
                     select.text(QStringLiteral("qkdh")).isEmpty()});
    if (rows.isEmpty())
        return;
    const Row row = pick(rows);
    if (DeleteLedgerRow(side(customers), shownRow(*dbhouse->adoconn, QStringLiteral("dd_hkb"),
                                                  QStringLiteral("iid"), row.iid)))
        report((row.free ? QStringLiteral("slipdeleted ") : QStringLiteral("paymentdeleted ")) +
               row.zddh);
}

// The partner editor over the partner's row, its opening balance changed and saved.
void editPartner()
{
    const bool customers = Random.bounded(2);
    const QString code = pick(customers ? Customers : Suppliers);
    const double amount = Random.bounded(3) == 0 ? 0 : Random.bounded(20000) / 100.0;
    std::unique_ptr<PartnerEditor> editor;
    if (customers)
        editor = std::make_unique<TFormxzddkh>(nullptr);
    else
        editor = std::make_unique<TFormxzddgys>(nullptr);
    const PartnerSide &partnerSide = editor->side();
    Dataset *row = dbhouse->qcx;
    row->close();
    row->setSql(QStringLiteral("select * from %1 where %2= :code")
                    .arg(partnerSide.account.partnerTable, partnerSide.account.partnerKey));
    row->setParameter(QStringLiteral("code"), code);
    row->open();
    editor->prepareModify(*row);
    row->close();
    editor->Edit11->setText(QString::number(amount, 'f', 2));
    Prompt::script()->shown.clear();
    editor->BitBtn1Click();
    if (Prompt::script()->texts().contains(QStringLiteral("修改成功！")))
        report(QStringLiteral("partner %1 %2").arg(code).arg(amount));
}

void action(int choice)
{
    switch (choice) {
    case 0:
    case 1:
    case 2:
        saveNew(stockIn(), 1 + Random.bounded(3));
        break;
    case 3:
        resaveOne(stockIn());
        break;
    case 4:
        resaveOne(Random.bounded(2) ? sales() : requisition());
        break;
    case 5:
    case 6:
    case 7:
        saveNew(sales(), 1 + Random.bounded(3));
        break;
    case 8:
    case 9:
        saveNew(requisition(), 1 + Random.bounded(3));
        break;
    case 10:
        deleteOne(stockIn());
        break;
    case 11:
        deleteOne(sales());
        break;
    case 12:
        deleteOne(requisition());
        break;
    case 13:
    case 14:
        slip();
        break;
    case 15:
        deleteSlip();
        break;
    default:
        editPartner();
        break;
    }
}

const char *const ActionNames[] = {
    "stockin",  "stockin", "stockin",     "resave",      "resave",   "sales",
    "sales",    "sales",   "requisition", "requisition", "deleterk", "deleteck",
    "deletell", "slip",    "slip",        "deleteslip",  "partner"};
constexpr int ActionCount = int(std::size(ActionNames));

int runActions()
{
    const int count = Options.value(QStringLiteral("actions")).toInt();
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = Options.value(QStringLiteral("seconds")).toLongLong() * 1000;
    for (int i = 0; i < count && clock.elapsed() < limit; ++i) {
        const int choice = Random.bounded(ActionCount);
        try {
            action(choice);
        } catch (const std::exception &error) {
            report(QStringLiteral("refused %1 %2")
                       .arg(QLatin1String(ActionNames[choice]),
                            QString::fromUtf8(error.what()).simplified()));
        }
    }
    report(QStringLiteral("done"));
    return 0;
}

// Saves stock-in and requisition documents of 50 lines, re-saves and deletes one now and then,
// until the test kills the process.
int runSaveLoop()
{
    for (;;) {
        const Kind &kind = Random.bounded(3) == 0 ? requisition() : stockIn();
        saveNew(kind, 50);
        if (Random.bounded(3) == 0)
            resaveOne(kind);
        if (Random.bounded(4) == 0)
            deleteOne(kind);
    }
}

// Each save's lines: 2 of every goods, in the order given.
SaveOutcome saveGoods(const QString &number, const QString &version, bool own, const QString &goods)
{
    WorkTable work(StockInKind());
    work.clear();
    for (const QString &code : goods.split(QLatin1Char(',')))
        work.insertLine(goodsLine(code, 2, 1));
    DocHeader header =
        testHeader(number, QDate::currentDate(), Options.value(QStringLiteral("partner")), 0);
    header.version = version;
    return SaveDocument(StockInKind(), header, own);
}

int runCrosswise()
{
    const QString sets[] = {Options.value(QStringLiteral("goods")),
                            Options.value(QStringLiteral("other"))};
    SaveOutcome saved = saveGoods(NewStockInNumber(QDate::currentDate()), {}, false, sets[0]);
    report(QStringLiteral("saved RK ") + saved.number);
    char line[16];
    for (int round = 1; std::fgets(line, sizeof line, stdin); ++round) {
        saved = saveGoods(saved.number, saved.version, true, sets[round % 2]);
        report(QStringLiteral("resaved RK ") + saved.number);
    }
    // The server counts a deadlock when the session goes idle or ends: counted now.
    Statement(*dbhouse->adoconn, QStringLiteral("select pg_stat_force_next_flush()")).exec();
    Statement(*dbhouse->adoconn, QStringLiteral("select 1")).exec();
    report(QStringLiteral("done"));
    return 0;
}

int runTokens()
{
    const QString token = NewSaveToken();
    const SaveOutcome outcome =
        SaveNewStockIn(pick(Suppliers), goodsLine(pick(Goods), 1, 2), {token});
    report(QStringLiteral("token %1 %2").arg(token, outcome.number));
    SaveTokens::forgetOld();
    report(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(countRetries);
    const QStringList args = app.arguments();
    for (const QString &arg : args.mid(2))
        Options.insert(arg.section(QLatin1Char('='), 0, 0), arg.section(QLatin1Char('='), 1));
    Random.seed(Options.value(QStringLiteral("seed")).toUInt());

    Prompt::Script script;
    Prompt::setScript(&script);
    GlobalSettings = new TGlobal;
    dbhouse = new Tdbhouse;
    ConnectionParams server;
    server.driver = Options.value(QStringLiteral("driver"));
    server.databaseName = Options.value(QStringLiteral("database"));
    server.host = Options.value(QStringLiteral("host"));
    server.port = Options.value(QStringLiteral("port")).toInt();
    server.user = Options.value(QStringLiteral("user"));
    ConnectionParams local;
    local.databaseName = Options.value(QStringLiteral("local"));
    dbhouse->adoconn->setParams(server);
    dbhouse->adobd->setParams(local);
    if (!dbhouse->adoconn->open() || !dbhouse->adobd->open()) {
        std::fprintf(stderr, "cannot open: %s %s\n", qPrintable(dbhouse->adoconn->lastError()),
                     qPrintable(dbhouse->adobd->lastError()));
        return 2;
    }
    OperatorId = OperatorCode = Options.value(QStringLiteral("operator"));
    OperatorName = DocumentMaker = Options.value(QStringLiteral("name"));
    LoggedIn = true;

    const QString mode = args.value(1);
    const int rc = mode == QLatin1String("saveloop")    ? runSaveLoop()
                   : mode == QLatin1String("tokens")    ? runTokens()
                   : mode == QLatin1String("crosswise") ? runCrosswise()
                                                        : runActions();
    delete dbhouse;
    delete GlobalSettings;
    return rc;
}
