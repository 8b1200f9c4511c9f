#include "ledgerbook.h"

#include "statementside.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/partnerbook.h"
#include "core/savetokens.h"
#include "documents/docsave.h"
#include "platform/db/codekey.h"
#include "platform/db/dberror.h"
#include "platform/db/retry.h"
#include "platform/db/shownrow.h"
#include "platform/db/statement.h"
#include "platform/text/money.h"
#include "platform/text/valuerange.h"

#include <stdexcept>

namespace {

Dataset *prepared(Dataset *q, const QString &sql)
{
    q->close();
    q->clearParameters();
    q->setSql(sql);
    return q;
}

// The partner's run settled where a deleted ledger row lay: at its document, whose paid went
// down, or at the row itself when it was free. False where the run must be rechained whole.
bool settleWithout(const StatementSide &side, const QString &partner, const QString &qkdh,
                   const QVariant &rowStamp, qint64 hkje)
{
    const PartnerAccount &account = side.account;
    Dataset *document = prepared(
        dbhouse->qsum, QStringLiteral("select chainseq,yqqzje,ljqkje,je,%1 from %2 where %3= :%3 "
                                      "and khbh= :khbh ")
                           .arg(account.paidHeaderColumn, account.headerTable, account.headerKey));
    document->setParameter(account.headerKey, qkdh);
    document->setParameter(QStringLiteral("khbh"), partner);
    document->open();
    if (document->isEmpty()) {
        document->close();
        // A free row: the documents after it owe as much more.
        if (rowStamp.isNull())
            return false;
        PartnerBook::shiftLater(account, partner, rowStamp.toLongLong(), hkje);
        return true;
    }
    const auto cents = [document](const QString &column) {
        return Money::cents(document->field(column).asFloat());
    };
    const QVariant stamp = document->field(QStringLiteral("chainseq")).value();
    const qint64 now = cents(QStringLiteral("yqqzje")) + cents(QStringLiteral("je")) -
                       cents(account.paidHeaderColumn);
    const qint64 moved = now - cents(QStringLiteral("ljqkje"));
    document->close();
    if (stamp.isNull())
        return false;
    PartnerBook::shiftLater(account, partner, stamp.toLongLong(), moved);
    Dataset *up = prepared(dbhouse->qup, QStringLiteral("update %1 set ljqkje= :ljqkje where %2= "
                                                        ":%2 ")
                                             .arg(account.headerTable, account.headerKey));
    up->setParameter(QStringLiteral("ljqkje"), Money::amount(now));
    up->setParameter(account.headerKey, qkdh);
    if (up->execute() == 0)
        throw DbError::unchanged(QStringLiteral("单据%1的欠款").arg(qkdh));
    return true;
}

// The row that an earlier save of a slip stored, as it is now.
struct OwnRow
{
    bool saved = false; // one of the tokens asked was committed
    bool found = false; // its row is still the slip's own: not deleted, its number not retaken
    QString number;
    QString partner;
    qint64 cents = 0;
    qint64 stamp = 0;
};

// `asked`: the tokens whose save is looked for; `own`: all the slip's tokens.
OwnRow ownRow(const StatementSide &side, const QStringList &asked, const QStringList &own)
{
    OwnRow row;
    const auto earlier = SaveTokens::storedUnder(asked);
    if (!earlier)
        return row;
    row.saved = true;
    row.number = earlier->first;
    Statement select(*dbhouse->adoconn,
                     QStringLiteral("select khbh,cents(hkje),chainseq from dd_hkb where zddh= "
                                    ":zddh and qkdh= :qkdh and bz= :bz "));
    select.bind(0, row.number).bind(1, QString()).bind(2, side.account.ledgerKind).exec();
    if (!select.next() || !SaveTokens::onlyAmong(row.number, own))
        return row;
    row.found = true;
    row.partner = select.text(0);
    row.cents = select.integer(1);
    row.stamp = select.integer(2);
    return row;
}

void bindEntry(Statement &statement, const FreeLedgerEntry &entry)
{
    statement.bind(QStringLiteral("sgdh"), entry.sgdh)
        .bind(QStringLiteral("zy"), entry.zy)
        .bind(QStringLiteral("hkje"), Money::rounded(entry.hkje))
        .bind(QStringLiteral("djrq"), entry.djrq)
        .bind(QStringLiteral("czy"), entry.czy)
        .bind(QStringLiteral("lxdh"), entry.lxdh)
        .bind(QStringLiteral("khmc"), entry.khmc)
        .bind(QStringLiteral("khbh"), entry.khbh)
        .bind(QStringLiteral("skfs"), entry.skfs);
}

// A partner's paid total takes `paid` cents more, and the documents after the row in its run
// owe as much less.
void settleFreeRow(const PartnerAccount &account, const QString &partner, qint64 stamp, qint64 paid)
{
    PartnerBook::moveTotals(account, partner, 0, paid);
    PartnerBook::shiftLater(account, partner, stamp, -paid);
}

// The slip's stored row replaced by what the slip shows, under its number and in its place in
// the save order; the partners' totals and runs follow it.
void replaceRow(const StatementSide &side, const OwnRow &own, const FreeLedgerEntry &entry)
{
    Statement update(*dbhouse->adoconn,
                     QStringLiteral("update dd_hkb set sgdh= :sgdh,zy= :zy,hkje= :hkje,djrq= "
                                    ":djrq,czy= :czy,lxdh= :lxdh,khmc= :khmc,khbh= :khbh,skfs= "
                                    ":skfs where zddh= :zddh "));
    bindEntry(update, entry);
    if (update.bind(QStringLiteral("zddh"), own.number).exec() == 0)
        throw DbError::unchanged(QStringLiteral("收付款记录%1").arg(own.number));
    const PartnerAccount &account = side.account;
    const qint64 now = Money::cents(entry.hkje);
    if (CodeKey::same(*dbhouse->adoconn, own.partner, entry.khbh)) {
        settleFreeRow(account, entry.khbh, own.stamp, now - own.cents);
    } else {
        settleFreeRow(account, own.partner, own.stamp, -own.cents);
        settleFreeRow(account, entry.khbh, own.stamp, now);
    }
}

} // namespace

QString SaveFreeLedgerEntry(const StatementSide &side, const FreeLedgerEntry &entry,
                            const QStringList &tokens, const QDate &today)
{
    for (const QString &refusal : {ValueRange::checkNumber(entry.hkje, QStringLiteral("金额")),
                                   ValueRange::checkDate(entry.djrq, QStringLiteral("日期"))})
        if (!refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
    const QStringList attempts = tokens.isEmpty() ? QStringList{NewSaveToken()} : tokens;
    const QStringList earlier = attempts.mid(0, attempts.size() - 1);
    // A number another workstation takes meanwhile makes the save start again with the next.
    return RunTransaction(*dbhouse->adoconn, [&] {
        const PartnerAccount &account = side.account;
        // The row of an earlier save is read once to know its partner, and again under the
        // locks of both partners.
        const QString readFirst = ownRow(side, earlier, earlier).partner;
        PartnerBook::lock(account, {entry.khbh, readFirst});
        const OwnRow own = ownRow(side, earlier, earlier);
        if (own.saved) {
            // Deleted elsewhere since: never brought back.
            if (!own.found)
                throw StaleDocument();
            PartnerBook::checkHeld(own.partner, {readFirst, entry.khbh});
            replaceRow(side, own, entry);
            SaveTokens::record(attempts.last(), own.number);
            return own.number;
        }
        const QString zddh = ConfirmDocumentNumber(DocumentKind::Payment, entry.zddh, false, today);
        Statement insert(*dbhouse->adoconn,
                         QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,"
                                        "khmc,bz,bzsm,khbh,skfs,chainseq ) values(:zddh,:sgdh,"
                                        ":qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:bzsm,:khbh,"
                                        ":skfs,:chainseq)"));
        bindEntry(insert, entry);
        insert.bind(QStringLiteral("zddh"), zddh)
            .bind(QStringLiteral("qkdh"), QString())
            .bind(QStringLiteral("bz"), account.ledgerKind)
            .bind(QStringLiteral("bzsm"), QString())
            .bind(QStringLiteral("chainseq"), PartnerBook::nextStamp())
            .exec();
        SaveTokens::record(attempts.last(), zddh);
        // The partner's paid total counts the new row at once; its stamp puts it after every
        // document, whose debts stay.
        PartnerBook::moveTotals(account, entry.khbh, 0, Money::cents(entry.hkje));
        return zddh;
    });
}

std::optional<QString> StoredFreeLedgerEntry(const StatementSide &side, const QString &partner,
                                             const QStringList &tokens)
{
    return RunTransaction(*dbhouse->adoconn, [&]() -> std::optional<QString> {
        // A commit still on its way holds the partner until it is done.
        PartnerBook::lock(side.account, partner);
        // Only the last save stored what the slip shows now.
        const OwnRow own = ownRow(side, tokens.mid(tokens.size() - 1), tokens);
        if (!own.saved)
            return std::nullopt;
        if (!own.found)
            throw StaleDocument();
        return own.number;
    });
}

bool DeleteLedgerRow(const StatementSide &side, const ShownRow &shown)
{
    const qint64 iid = shown.value(QStringLiteral("iid")).toLongLong();
    return RunTransaction(*dbhouse->adoconn, [&] {
        struct Row
        {
            bool found;
            QString qkdh;
            QString khbh;
            double hkje;
            QString bz;
            QVariant stamp;
        };
        const auto read = [iid] {
            Dataset *row =
                prepared(dbhouse->qsum, QStringLiteral("select * from dd_hkb where iid= :iid "));
            row->setParameter(QStringLiteral("iid"), iid);
            row->open();
            Row r{false, {}, {}, 0, {}, {}};
            if (!row->isEmpty())
                r = {true,
                     row->field(QStringLiteral("qkdh")).asString(),
                     row->field(QStringLiteral("khbh")).asString(),
                     row->field(QStringLiteral("hkje")).asFloat(),
                     row->field(QStringLiteral("bz")).asString(),
                     row->field(QStringLiteral("chainseq")).value()};
            row->close();
            return r;
        };
        // The partner's document saves take the same lock, so its totals are never computed from
        // a ledger that changes underneath. The row is read again under it: a save may have
        // moved its document, and the row with it, to another partner meanwhile.
        const Row first = read();
        if (!first.found)
            return false;
        const QString readFirst = first.khbh;
        const PartnerAccount &account = side.account;
        PartnerBook::lock(account, readFirst);
        const Row row = read();
        if (!row.found)
            return false;
        PartnerBook::checkHeld(row.khbh, {readFirst});

        // The delete comes first: a second workstation deleting the same row waits for it and
        // then finds nothing to give back. A row that a document's re-save changed since is
        // not the one shown, and stays.
        if (!shown.remove(*dbhouse->adoconn))
            return false;

        // Columns that no save has filled yet count as 0 instead of staying empty. What the
        // document itself paid goes down too, so that its debts count the money no more; and
        // the document takes a new version, so that an editor holding the old one cannot
        // write the payment back.
        Dataset *up = prepared(
            dbhouse->qup,
            QStringLiteral("update %1 set yfkje=coalesce(yfkje,0)+ :yfkje,wfkje=coalesce(wfkje,0)+ "
                           ":wfkje,%3=coalesce(%3,0)+ :yfkje,savetoken= :savetoken where %2= :%2 ")
                .arg(account.headerTable, account.headerKey, account.paidHeaderColumn));
        up->setParameter(QStringLiteral("yfkje"), -row.hkje);
        up->setParameter(QStringLiteral("wfkje"), row.hkje);
        up->setParameter(QStringLiteral("savetoken"), NewSaveToken());
        up->setParameter(account.headerKey, row.qkdh);
        up->execute();

        if (row.bz == account.ledgerKind)
            PartnerBook::moveTotals(account, row.khbh, 0, -Money::cents(row.hkje));
        if (!settleWithout(side, row.khbh, row.qkdh, row.stamp, Money::cents(row.hkje)))
            PartnerBook::rechain(account, row.khbh);
        return true;
    });
}
