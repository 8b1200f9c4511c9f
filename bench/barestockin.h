/*
 * Replays, through statements prepared once, what a stock-in save and delete do for supplier G1.
 * The constructor prepares every statement on the server connection except `workLines` and
 * `stamp`, which go to the local one holding the work lines. `run` locks the supplier, finds the
 * debt before the document, replaces stored lines, moves stock, writes the header, token and
 * ledger row, moves totals and fixes later debts, commits, then stamps the work lines. `remove`
 * undoes a stored document the same way. A re-save needs the token the previous `run` returned.
 */
#pragma once

// The bare statements of a stock-in save of supplier G1 paying 10, and of a delete, for the
// benchmarks that time the save and delete services against them.
#include "bench/savebench.h"
#include "documents/docsave.h"

#include <algorithm>

namespace SaveBench {

// The statements the service runs for one save, each prepared once on its connection through
// the C library, with the values the service binds.
class BareStockIn
{
public:
    BareStockIn(const Connection &server, const Connection &local)
        : m_server(server),
          lock(server, QStringLiteral("update dd_gysmcb set gysbh=gysbh where gysbh= :code")),
          held(server,
               QStringLiteral("select count(*) as expr1000 from dd_rkhzb where ddbh= :ddbh")),
          stored(server, QStringLiteral("select * from dd_rkhzb where ddbh= :number ")),
          debt(server,
               QStringLiteral(
                   "select (zjhje-zfkje+qcqkje) as ljqkje from dd_gysmcb where gysbh= :code")),
          oldLines(server, QStringLiteral("select spbh,sl from dd_rkmxb where ddbh= :number ")),
          moveStock(server, QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  ")),
          deleteLines(server, QStringLiteral("delete from dd_rkmxb where ddbh= :number ")),
          deleteHeader(server, QStringLiteral("delete from dd_rkhzb where ddbh= :number ")),
          insertLine(server,
                     QStringLiteral(
                         "insert into "
                         "dd_rkmxb(ddbh,cgdh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,"
                         "sppyzjh,dw,sl,dj,je,czy,drq,bzsm,jhdj,htbh,ddzt,sfzx,scrq,qx,qxdw,yxrq,"
                         "ph,pzwh,ckmc,"
                         "slz,se,skfs) "
                         "values(:ddbh,:cgdh,:khbh,:khmc,:khdz,:khpyzjh,:lxr,:lxdh,:ywy,:spbh,"
                         ":spmc,:xhgg,:sppyzjh,:dw,:sl,:dj,:je,:czy,:drq,:bzsm,:jhdj,:htbh,:ddzt,:"
                         "sfzx,:scrq,"
                         ":qx,:qxdw,:yxrq,:ph,:pzwh,:ckmc,:slz,:se,:skfs)")),
          ensureStock(
              server,
              QStringLiteral(
                  "insert into "
                  "dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,ph,pzwh,cd,ckmc)"
                  " values( "
                  ":spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,:kcje,:scrq,:yxrq,:ph,:pzwh,:cd,"
                  ":ckmc ) on conflict (spbh) do nothing")),
          insertHeader(server,
                       QStringLiteral(
                           "insert into "
                           "dd_rkhzb(ddbh,cgdh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,drq,czy,bzsm,htbh,"
                           "ckmc,se,skfs,sl,je,ddzt,yqqzje,bcfkje,ljqkje,savetoken,chainseq) "
                           "values(:ddbh,:cgdh,:khbh,:khmc,:khdz,"
                           ":pyzjh,:lxr,:lxdh,:ywy,:drq,:czy,:bzsm,:htbh,:ckmc,:se,:skfs,:sl,:je,:"
                           "ddzt,:yqqzje,"
                           ":bcfkje,:ljqkje,:savetoken,:chainseq)")),
          insertKeptHeader(
              server,
              QStringLiteral("insert into dd_rkhzb(ddbh,cgdh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,drq,"
                             "czy,bzsm,htbh,ckmc,se,skfs,sl,je,ddzt,yqqzje,bcfkje,ljqkje,yfkje,"
                             "wfkje,savetoken,chainseq) values(:ddbh,:cgdh,:khbh,:khmc,:khdz,"
                             ":pyzjh,:lxr,:lxdh,:ywy,:drq,:czy,:bzsm,:htbh,:ckmc,:se,:skfs,:sl,"
                             ":je,:ddzt,:yqqzje,:bcfkje,:ljqkje,:yfkje,:wfkje,:savetoken,"
                             ":chainseq)")),
          recordToken(server, recordTokenSql()),
          ownLedger(server,
                    QStringLiteral("select zddh,xh,hkje,khbh,bz from dd_hkb where qkdh= :qkdh ")),
          updateLedger(server, QStringLiteral("update dd_hkb set hkje= :hkje where zddh= :zddh ")),
          paymentNumber(server, highestPaymentSql()),
          ledgerRows(server, QStringLiteral("delete from dd_hkb where qkdh= :qkdh ")),
          insertLedger(
              server, QStringLiteral(
                          "insert into "
                          "dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,skfs,xh ) "
                          "values(:zddh,:sgdh,:qkdh,:zy,:hkje,:djrq,:khmc,:lxdh,:bz,:czy,:bzsm,:"
                          "khbh,:skfs,:"
                          "xh)")),
          paidGone(server,
                   QStringLiteral("select sum(cents(hkje)) as expr1001 from dd_hkb where qkdh= "
                                  ":qkdh and khbh= :khbh and bz= :bz ")),
          workLines(local, QStringLiteral("select * from dd_rkmxbls order by iid ")),
          stamp(local,
                QStringLiteral("update dd_rkmxbls set khbh= :khbh,khmc= :khmc,khdz= :khdz,"
                               "khpyzjh= :khpyzjh,lxr= :lxr,lxdh= :lxdh,ywy= :ywy,htbh= "
                               ":htbh,drq= :drq,ddbh= :ddbh,cgdh= :cgdh,czy= :czy,ckmc= :ckmc ")),
          chain(server, QStringLiteral("dd_gysmcb"), QStringLiteral("gysbh"),
                QStringLiteral("dd_rkhzb"), QStringLiteral("ddbh"), QStringLiteral("bcfkje"),
                QStringLiteral("zjhje"), QStringLiteral("zfkje")),
          lockStock(server)
    {}

    // `known`: the token the re-saved document was last saved with; the saved one's.
    QByteArray run(const QString &documentNumber, bool resave, const QByteArray &known)
    {
        // Work lines come in `iid` order; the total amount is rounded to cents once, after
        // summing, not line by line.
        const std::vector<WorkLine> lines = readWorkLines(workLines);
        double amount = 0, quantity = 0;
        for (const WorkLine &l : lines)
            amount += l.amount, quantity += l.quantity;
        amount = cents(amount);
        const QByteArray number = documentNumber.toUtf8();
        const QByteArray when = todayText();
        const RawDb::Value none;

        // The token is drawn before the transaction; it is returned so the next re-save can pass
        // it back as `known`.
        const QByteArray saved = NewSaveToken().toUtf8();
        beginSave(m_server, lock, "G1");
        StoredHeader kept;
        double drawn = 0;
        std::optional<double> from;
        // A re-save takes its debt before from the stored header read under the known token; a new
        // document draws a chain stamp and asks the chain for the debt before it.
        if (resave) {
            kept = readStored(stored, number, known, true);
            from = cents(kept.before);
        } else {
            held.run({number});
            drawn = chain.stamp();
            from = chain.before("G1", "应付款", drawn);
        }
        // Where the service rechains whole: a first document, or one without a stamp.
        const bool whole = resave ? kept.stamp.isEmpty() : !from.has_value();
        // Fallback to the supplier's running debt, total bought less paid plus opening: 200
        // bought, 50 paid, 100 opening gives 250.
        if (!from) {
            debt.run({"G1"});
            from = debt.real(0);
            debt.finish();
        }
        const double before = *from;
        std::vector<std::pair<QByteArray, double>> storedLines;
        // The stored lines and header are deleted before the inserts below reuse the same document
        // number.
        if (resave)
            storedLines = dropStored(number);
        std::vector<std::vector<RawDb::Value>> lineRows, stockRows, moves;
        // Stored quantities go in negated, then the new ones: re-saving 5 of W1 as 5 of W1 moves
        // −5 then +5, a net change of zero.
        for (const auto &[code, sl] : storedLines)
            moves.push_back({-sl, code});
        for (const WorkLine &l : lines) {
            lineRows.push_back({number,     "",       "G1",     "甲",   "",   "j",   "",
                                "",         "",       l.code,   l.name, "",   "",    "",
                                l.quantity, l.price,  l.amount, "所有", when, "",    0.0,
                                "",         "未打印", 0,        none,   0,    "",    none,
                                "",         "",       "",       0.0,    0.0,  "现金"});
            moves.push_back({l.quantity, l.code});
        }
        insertLine.runAll(lineRows);
        std::vector<const WorkLine *> byCode;
        for (const WorkLine &l : lines)
            byCode.push_back(&l);
        // The stock rows are handed over in goods-code order, not in line order.
        std::sort(byCode.begin(), byCode.end(),
                  [](const WorkLine *a, const WorkLine *b) { return a->code < b->code; });
        for (const WorkLine *l : byCode)
            stockRows.push_back(
                {l->code, l->name, "", "WL", "", 0.0, 0.0, 0.0, none, none, "", "", "", ""});
        lockStock.run(ensureStock, stockRows, moveStock, moves);
        // Debt after = before + amount − the 10 paid, in cents: before 100 and amount 10 give 100.
        const double after = cents(before + amount - 10);
        // A re-save keeps the stored header's paid and unpaid figures and its chain stamp, written
        // as null when it had none; a new header takes the drawn stamp.
        if (resave)
            insertKeptHeader.run({number,    "",
                                  "G1",      "甲",
                                  "",        "j",
                                  "",        "",
                                  "",        when,
                                  "所有",    "",
                                  "",        "",
                                  0.0,       "现金",
                                  quantity,  amount,
                                  "未打印",  before,
                                  10.0,      after,
                                  kept.paid, kept.unpaid,
                                  saved,     kept.stamp.isEmpty() ? RawDb::Value() : kept.stamp});
        else
            insertHeader.run({number,   "",     "G1",     "甲",   "",   "j",   "",    "",
                              "",       when,   "所有",   "",     "",   "",    0.0,   "现金",
                              quantity, amount, "未打印", before, 10.0, after, saved, drawn});
        recordToken.run({saved, number});
        // An existing payment row is updated only when its amount differs, and the change is what
        // moves the paid total: 6 before gives 4. Only when the document has no rows at all is a
        // new one added under the next payment number, moving 10.
        const auto [had, zddh, earlier] = readLedgerRows(ownLedger, number);
        double paidMoved = 0;
        if (!zddh.isEmpty()) {
            if (earlier != 10.0)
                updateLedger.run({10.0, zddh});
            paidMoved = 10 - earlier;
        } else if (!had) {
            const QByteArray next = nextPaymentNumber(paymentNumber);
            insertLedger.run({next, "", number, "货款", 10.0, when, "甲", "", "应付款", "所有", "",
                              "G1", "现金", 1});
            paidMoved = 10;
        }
        // Totals move by the change in amount against the stored header and by the paid change
        // worked out above.
        chain.moveTotals("G1", amount - kept.amount, paidMoved);
        // Stampless documents rechain all; a stamped re-save shifts later debts by how far its own
        // debt after moved; a new document with a chain debt does neither.
        if (whole)
            chain.rechain("G1", "应付款");
        else if (resave)
            chain.shift("G1", kept.stamp, after - kept.after);
        // The commit comes before the local stamp, which is outside the server transaction.
        RawDb::commit(m_server);

        // No `where`: every work line receives the header values.
        stamp.run({"G1", "甲", "", "j", "", "", "", "", when, number, "", "所有", ""});
        return saved;
    }

    // The delete of a stored document: read before and after the partner's lock, what its
    // ledger rows paid, its ledger rows, stock, lines and header, then the partner's totals and
    // the debts after it.
    void remove(const QByteArray &number)
    {
        // The first read is finished without using its values; only the read after the lock
        // supplies them.
        RawDb::begin(m_server);
        stored.run({number});
        stored.finish();
        lock.run({"G1"});
        stored.run({number});
        const double amount = stored.real(stored.column("je"));
        const double before = stored.real(stored.column("yqqzje"));
        const double after = stored.real(stored.column("ljqkje"));
        const QByteArray stampText = stored.text(stored.column("chainseq"));
        stored.finish();
        paidGone.run({number, "G1", "应付款"});
        // The sum comes in cents, so it is rounded to a whole number before being turned back into
        // money.
        const double paid = Money::amount(std::llround(paidGone.real(0)));
        paidGone.finish();
        // The ledger rows are deleted only after their paid sum has been read.
        ledgerRows.run({number});
        std::vector<std::vector<RawDb::Value>> moves;
        const std::vector<std::pair<QByteArray, double>> earlier = dropStored(number);
        for (const auto &[code, sl] : earlier)
            moves.push_back({-sl, code});
        // No stock rows are ensured on delete; only the negated stored quantities move.
        lockStock.run(ensureStock, {}, moveStock, moves);
        chain.moveTotals("G1", -amount, -paid);
        // Later debts shift by before − after: before 100 and after 110 lowers each later debt by
        // 10.
        if (stampText.isEmpty())
            chain.rechain("G1", "应付款");
        else
            chain.shift("G1", stampText, before - after);
        RawDb::commit(m_server);
    }

private:
    // The stored lines' goods and quantities (kept here: a value only points to its text), then
    // the lines and the header deleted.
    std::vector<std::pair<QByteArray, double>> dropStored(const QByteArray &number)
    {
        std::vector<std::pair<QByteArray, double>> earlier;
        // Rows are read until `next` reports none; each code is copied out before the lines are
        // deleted.
        for (bool row = oldLines.run({number}); row; row = oldLines.next())
            earlier.emplace_back(oldLines.text(0), oldLines.real(1));
        deleteLines.run({number});
        deleteHeader.run({number});
        return earlier;
    }

    // Held by reference: the connection must outlive this object.
    const Connection &m_server;
    RawDb::Prepared lock, held, stored, debt, oldLines, moveStock, deleteLines, deleteHeader,
        insertLine, ensureStock, insertHeader, insertKeptHeader, recordToken, ownLedger,
        updateLedger, paymentNumber, ledgerRows, insertLedger, paidGone, workLines, stamp;
    BareChain chain;
    BareStockLock lockStock;
};

} // namespace SaveBench
