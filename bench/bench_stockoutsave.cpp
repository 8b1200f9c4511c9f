// Saving a 50-line sales document and a 50-line requisition through the save service (new,
// then re-save) against the bare statements of the same sequence in one transaction, each
// prepared once per connection, the two in turns. On PostgreSQL the round trips per save are
// counted.
// QUORIN_BENCH_DELAY_US=250 puts 0.25 ms each way between both sides and the PostgreSQL server.
#include "bench/benchsupport.h"
#include "bench/rawdb.h"
#include "bench/rawstatement.h"
#include "bench/savebench.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "core/pinyin.h"
#include "documents/dockind.h"
#include "documents/docsave.h"
#include "platform/db/connection.h"
#include "stockout/stockoutkinds.h"
#include "tests/support/programfixture.h"

#include <QApplication>
#include <QSet>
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
    current->serverExec(
        QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K2','甲',100)"));
    current->serverExec(QStringLiteral("insert into dd_ywyb(bh,xm) values('001','乙')"));
    // Fifty stock rows coded W0 to W49 with zero quantity, one per line index.
    for (int i = 0; i < Lines; ++i)
        current->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:s,0)"),
                            {{"s", QStringLiteral("W%1").arg(i)}});
    // Both customers share the name 甲 and an opening debt of 100. Sales saves use K1 in the
    // equality check and on the bare side, and the service uses K2 in the timed saves.
    // Requisitions use the salesman row 001.
    SaveBench::commitWithoutDiskWaits();
    SaveBench::settleStatistics();
    // The server connection, the one BareSave runs on, is handed to RawDb only after the fixture's
    // rows are written.
    RawDb::watch(*dbhouse->adoconn);
    return *current;
}

const DocKind &kindOf(const benchmark::State &state)
{
    // Only 0 selects the sales kind; any other first argument gives the requisition kind.
    return state.range(0) == 0 ? SalesKind() : RequisitionKind();
}

// Numbers of new documents, shared by the service and the bare statements and drawn outside
// the timed saves (the editor draws its number when a document is begun, not when it is saved).
QString newNumber(const DocKind &kind)
{
    return SaveBench::documentNumber(kind.prefix);
}

DocHeader header(const DocKind &kind, const QString &number)
{
    // A kind with debt is a sales document: customer K1, which has paid Received. Any other kind
    // goes to salesman 001 and pays nothing.
    DocHeader h;
    h.number = number;
    h.date = QDate::currentDate();
    h.partnerCode = kind.hasDebt() ? QStringLiteral("K1") : QStringLiteral("001");
    h.partnerName = kind.hasDebt() ? QStringLiteral("甲") : QStringLiteral("乙");
    h.paid = kind.hasDebt() ? Received : 0;
    return h;
}

// The statements the service runs for one save of either kind, each prepared once on its
// connection through the C library, with the values the service binds.
class BareSave
{
public:
    // Every statement is prepared once here, with work lines and stamp on the local connection and
    // all others on the server. The lock statement is a no-op update that takes the partner's row
    // lock: the customer row for sales, the salesman row otherwise.
    BareSave(const DocKind &kind, const Connection &server, const Connection &local)
        : m_sales(kind.hasDebt()), m_server(server),
          lock(server, m_sales ? QStringLiteral("update dd_khmcb set khbh=khbh where khbh= :code")
                               : QStringLiteral("update dd_ywyb set bh=bh where bh= :code")),
          held(server, QStringLiteral("select count(*) as expr1000 from %1 where xsdh= :xsdh")
                           .arg(kind.headerTable)),
          stored(server,
                 QStringLiteral("select * from %1 where xsdh= :number ").arg(kind.headerTable)),
          debt(server, QStringLiteral("select (zxsje-zskje+qcqkje) as ljqkje from dd_khmcb where "
                                      "khbh= :code")),
          oldLines(
              server,
              QStringLiteral("select spbh,sl from %1 where xsdh= :number ").arg(kind.lineTable)),
          moveStock(server, QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  ")),
          deleteLines(server,
                      QStringLiteral("delete from %1 where xsdh= :number ").arg(kind.lineTable)),
          deleteHeader(server,
                       QStringLiteral("delete from %1 where xsdh= :number ").arg(kind.headerTable)),
          insertLine(server, insertSql(kind.lineTable, kind.lineColumns)),
          stockRow(server,
                   QStringLiteral("insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,"
                                  "yxrq,ph,pzwh,cd,ckmc) values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,"
                                  ":kcsl,:dj,:kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc ) on conflict "
                                  "(spbh) do nothing")),
          insertHeader(server, insertSql(kind.headerTable, headerColumns(kind, false))),
          insertKeptHeader(server, insertSql(kind.headerTable, headerColumns(kind, true))),
          recordToken(server, SaveBench::recordTokenSql()),
          ownLedger(server,
                    QStringLiteral("select zddh,xh,hkje,khbh,bz from dd_hkb where qkdh= :qkdh ")),
          updateLedger(server, QStringLiteral("update dd_hkb set hkje= :hkje where zddh= :zddh ")),
          lastLedger(server, SaveBench::highestPaymentSql()),
          insertLedger(server, QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,"
                                              "lxdh,bz,czy,bzsm,khbh,skfs,xh ) values(:zddh,:sgdh,"
                                              ":qkdh,:zy,:hkje,:djrq,:khmc,:lxdh,:bz,:czy,:bzsm,"
                                              ":khbh,:skfs,:xh)")),
          workLines(local, QStringLiteral("select * from %1 order by iid ").arg(kind.workTable)),
          stamp(local, stampSql(kind)),
          chain(server, QStringLiteral("dd_khmcb"), QStringLiteral("khbh"),
                QStringLiteral("dd_ckhzb"), QStringLiteral("xsdh"), QStringLiteral("bcskje"),
                QStringLiteral("zxsje"), QStringLiteral("zskje")),
          lockStock(server)
    {}

    // `known`: the token the re-saved document was last saved with; the saved one's.
    QByteArray run(const QString &documentNumber, bool resave, const QByteArray &known)
    {
        // Amount is rounded to cents and quantity is summed as is; for example, 50 lines of 12.5
        // give 625.
        const std::vector<SaveBench::WorkLine> lines = SaveBench::readWorkLines(workLines);
        double amount = 0, quantity = 0;
        for (const SaveBench::WorkLine &l : lines)
            amount += l.amount, quantity += l.quantity;
        amount = SaveBench::cents(amount);
        const QByteArray number = documentNumber.toUtf8();
        const char *code = m_sales ? "K1" : "001";
        const char *name = m_sales ? "甲" : "乙";
        const char *initials = m_sales ? "j" : "y";
        const QByteArray when = SaveBench::todayText();
        const RawDb::Value none;

        // A fresh token on every save, returned so the next re-save passes it back as `known`.
        const QByteArray saved = NewSaveToken().toUtf8();
        SaveBench::beginSave(m_server, lock, code);
        SaveBench::StoredHeader kept;
        double drawn = 0;
        std::optional<double> from;
        // A re-save takes its opening debt from the stored header. A new sales document draws a
        // chain stamp and looks for the debt left by the document before it.
        if (resave) {
            kept = SaveBench::readStored(stored, number, known, m_sales);
            from = SaveBench::cents(kept.before);
        } else {
            held.run({number});
            if (m_sales) {
                drawn = chain.stamp();
                from = chain.before(code, "应收款", drawn);
            }
        }
        // Where the service rechains whole: a first document, or one without a stamp.
        const bool whole = m_sales && (resave ? kept.stamp.isEmpty() : !from.has_value());
        // Only a new sales document with no predecessor reaches this. It reads the customer's
        // running debt, zxsje-zskje+qcqkje, or 0 without a row; a fresh K1 gives 100.
        if (m_sales && !from) {
            from = debt.run({code}) ? debt.real(0) : 0;
            debt.finish();
        }
        const double before = from.value_or(0);
        std::vector<std::vector<RawDb::Value>> lineRows, stockRows, moves;
        // The codes are kept here: a value only points to its text.
        std::vector<std::pair<QByteArray, double>> earlier;
        // Only requisitions move stock. Old quantities go back first and new ones come off later,
        // so an old 3 and a new 5 of one code net to -2.
        if (resave) {
            if (!m_sales)
                for (bool row = oldLines.run({number}); row; row = oldLines.next())
                    earlier.emplace_back(oldLines.text(0), oldLines.real(1));
            for (const auto &[code, sl] : earlier)
                moves.push_back({sl, code});
            // The old lines and header are removed and then written again in full, not updated.
            deleteLines.run({number});
            deleteHeader.run({number});
        }
        // The values point into the texts, which must last until the batch has run.
        std::vector<QByteArray> goodsInitials;
        // Reserved to the line count so the vector never reallocates while values point into its
        // elements.
        goodsInitials.reserve(lines.size());
        for (const SaveBench::WorkLine &l : lines) {
            // The values follow the order of kind.lineColumns in insertLine.
            lineRows.push_back({"",         number,   code,     name,   "",   initials, "",
                                "",         "",       l.code,   l.name, "",   "",       "",
                                l.quantity, l.price,  l.amount, "张三", when, "",       0.0,
                                "",         "未打印", 0,        none,   0,    "",       "",
                                "批发",     none,     "",       "",     ""});
            if (!m_sales)
                moves.push_back({-l.quantity, l.code});
        }
        // All line rows go in as one batch.
        insertLine.runAll(lineRows);
        if (!m_sales) {
            // Stock rows are created and locked in code order, so every save touches them in the
            // same sequence.
            std::vector<const SaveBench::WorkLine *> byCode;
            for (const SaveBench::WorkLine &l : lines)
                byCode.push_back(&l);
            std::sort(byCode.begin(), byCode.end(),
                      [](const auto *a, const auto *b) { return a->code < b->code; });
            for (const SaveBench::WorkLine *l : byCode) {
                goodsInitials.push_back(GetPinyinInitials(QString::fromUtf8(l->name)).toUtf8());
                stockRows.push_back({l->code, l->name, "", goodsInitials.back(), "", 0.0, 0.0, 0.0,
                                     none, none, "", "", "", ""});
            }
            // Missing stock rows are inserted (a conflict on spbh is ignored), then the moves are
            // applied.
            lockStock.run(stockRow, stockRows, moveStock, moves);
        }
        // For example, before 100, amount 250 and Received 10 give 340.
        const double after = SaveBench::cents(before + amount - Received);
        // Requisitions have no debt columns. A new sales header carries the drawn stamp. A
        // re-saved one keeps its stored paid and unpaid columns and its stamp, written as null
        // when empty.
        if (!m_sales)
            insertHeader.run({number, "",   code,     name,   "",       initials, "", "",
                              "",     when, "张三",   "",     "",       0.0,      "", "批发",
                              0,      "",   quantity, amount, "未打印", saved});
        else if (!resave)
            insertHeader.run({number, "",       code,  name,   "",       initials, "",
                              "",     "",       when,  "张三", "",       "",       0.0,
                              "",     "批发",   0,     "",     quantity, amount,   "未打印",
                              before, Received, after, saved,  drawn});
        else
            insertKeptHeader.run({number,    "",
                                  code,      name,
                                  "",        initials,
                                  "",        "",
                                  "",        when,
                                  "张三",    "",
                                  "",        0.0,
                                  "",        "批发",
                                  0,         "",
                                  quantity,  amount,
                                  "未打印",  before,
                                  Received,  after,
                                  kept.paid, kept.unpaid,
                                  saved,     kept.stamp.isEmpty() ? RawDb::Value() : kept.stamp});
        recordToken.run({saved, number});
        // On a new document `kept` is left as constructed, so the whole amount counts as moved.
        if (m_sales)
            saleLedgerAndTotals(number, code, name, when, amount - kept.amount);
        // A whole rechain covers the cases picked above. A re-save that has a stamp only shifts
        // the later documents by the change in its closing debt.
        if (whole)
            chain.rechain(code, "应收款");
        else if (m_sales && resave)
            chain.shift(code, kept.stamp, after - kept.after);
        // The server transaction is committed before the local work table is stamped.
        RawDb::commit(m_server);

        stamp.run({code, name, "", initials, "", "", "", "", when, number, "", "张三", ""});
        return saved;
    }

private:
    // The order must match the values run binds: number, kind columns, totals, state, the three
    // debt columns, kept columns, token, then the chain stamp.
    static QStringList headerColumns(const DocKind &kind, bool kept)
    {
        QStringList columns{QStringLiteral("xsdh")};
        columns << kind.headerColumns << QStringLiteral("sl") << QStringLiteral("je")
                << QStringLiteral("ddzt");
        if (kind.hasDebt())
            columns << QStringLiteral("yqqzje") << kind.account.paidHeaderColumn
                    << QStringLiteral("ljqkje");
        if (kept)
            columns << kind.keptHeaderColumns;
        columns << QStringLiteral("savetoken");
        if (kind.hasDebt())
            columns << QStringLiteral("chainseq");
        return columns;
    }
    // For example, table t with columns a,b gives "insert into t(a,b) values(:a,:b)".
    static QString insertSql(const QString &table, const QStringList &columns)
    {
        return QStringLiteral("insert into %1(%2) values(:%3)")
            .arg(table, columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:")));
    }
    // There is no where clause, so every row of the work table gets the partner fields.
    static QString stampSql(const DocKind &kind)
    {
        QStringList sets;
        for (const QString &column : kind.stampColumns)
            sets << column + QStringLiteral("= :") + column;
        return QStringLiteral("update %1 set %2 ").arg(kind.workTable, sets.join(QLatin1Char(',')));
    }

    // If the document's own ledger row exists, it is updated only when its amount differs, and the
    // difference counts as paid. With no ledger rows at all, a new payment numbered after the
    // highest goes in. Otherwise nothing is written and nothing counts as paid. The customer's
    // totals then move by both amounts.
    void saleLedgerAndTotals(const QByteArray &number, const char *code, const char *name,
                             const QByteArray &when, double amountMoved)
    {
        const auto [had, zddh, earlier] = SaveBench::readLedgerRows(ownLedger, number);
        double paidMoved = 0;
        if (!zddh.isEmpty()) {
            if (earlier != Received)
                updateLedger.run({Received, zddh});
            paidMoved = Received - earlier;
        } else if (!had) {
            const QByteArray next = SaveBench::nextPaymentNumber(lastLedger);
            insertLedger.run({next, "货款", number, "", Received, when, name, "", "应收款", "张三",
                              "", code, "", 1});
            paidMoved = Received;
        }
        chain.moveTotals(code, amountMoved, paidMoved);
    }

    // True for a kind with debt, which picks every sales-only step in run.
    bool m_sales;
    const Connection &m_server;
    RawDb::Prepared lock, held, stored, debt, oldLines, moveStock, deleteLines, deleteHeader,
        insertLine, stockRow, insertHeader, insertKeptHeader, recordToken, ownLedger, updateLedger,
        lastLedger, insertLedger, workLines, stamp;
    SaveBench::BareChain chain;
    SaveBench::BareStockLock lockStock;
};

// Before any timing: a new document and its re-save stored alike by both sides.
void requireSameRows(const DocKind &kind, BareSave &bare)
{
    // Kept across calls, so each kind is checked once per process even though BM_Save runs for
    // four argument pairs and seven repetitions.
    static QSet<QString> checked;
    if (checked.contains(kind.prefix))
        return;
    checked.insert(kind.prefix);
    // Both sides save for K1 under numbers of their own, with the bare side first.
    DocHeader h = header(kind, newNumber(kind));
    const QString number = newNumber(kind);
    QByteArray version = bare.run(number, false, {});
    h.version = SaveDocument(kind, h, false).version;
    const QList<SaveBench::StoredTable> tables{
        {kind.lineTable, QStringLiteral("xsdh"), QStringLiteral("iid")},
        {kind.headerTable, QStringLiteral("xsdh"), QStringLiteral("xsdh")},
        {QStringLiteral("dd_hkb"), QStringLiteral("qkdh"), QStringLiteral("iid")}};
    // Numbers, ids, tokens and the chain stamp differ by construction. The opening and closing
    // debts differ because the service saves after the bare side has already raised K1's debt.
    const QStringList differing{QStringLiteral("iid"),      QStringLiteral("xsdh"),
                                QStringLiteral("qkdh"),     QStringLiteral("zddh"),
                                QStringLiteral("yqqzje"),   QStringLiteral("ljqkje"),
                                QStringLiteral("chainseq"), QStringLiteral("savetoken")};
    SaveBench::requireSameRows(tables, h.number, number, differing);
    // The re-save passes back the token of the bare side's first save.
    version = bare.run(number, true, version);
    h.version = SaveDocument(kind, h, true).version;
    SaveBench::requireSameRows(tables, h.number, number, differing);
}

// The service's saves and the bare statements' in turns. Arguments: the kind (0 sales,
// 1 requisition), re-save (1) or new document (0). In the timed saves the service writes for a
// customer of its own, of as many documents as the bare side's: each side's document is the
// highest of its customer, so neither re-chains the other's.
void BM_Save(benchmark::State &state)
{
    fixture();
    const DocKind &kind = kindOf(state);
    const bool resave = state.range(1) == 1;
    // The work lines are filled before any save reads them.
    SaveBench::fillWorkLines(kind, Lines);
    BareSave bare(kind, *dbhouse->adoconn, *dbhouse->adobd);
    requireSameRows(kind, bare);
    DocHeader h = header(kind, newNumber(kind));
    // The timed service saves move to K2 so they never rechain the bare side's K1 documents.
    if (kind.hasDebt())
        h.partnerCode = QStringLiteral("K2");
    QString number = newNumber(kind);
    QByteArray version;
    // For re-saves, each side first stores its document once, untimed; the timed rounds then save
    // those same numbers again.
    if (resave) {
        h.version = SaveDocument(kind, h, false).version;
        version = bare.run(number, false, {});
    }
    // In each round, new-document runs draw two fresh numbers before the service's and the bare
    // side's saves.
    SaveBench::inTurns(
        state,
        [&] {
            if (!resave) {
                h.number = newNumber(kind);
                number = newNumber(kind);
            }
        },
        [&] { h.version = SaveDocument(kind, h, resave).version; },
        [&] { version = bare.run(number, resave, version); });
}

void arguments(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"requisition", "resave"});
    for (int kind : {0, 1})
        for (int resave : {0, 1})
            b->Args({kind, resave});
    // Timings are reported by the saves themselves, not by wall time around the loop.
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    withSpread(b);
}

BENCHMARK(BM_Save)->Apply(arguments);

} // namespace

int main(int argc, char **argv)
{
    // The cleanup drops the fixture before the program ends.
    return runBenchmarks<QApplication>(argc, argv, [] { current.reset(); });
}
