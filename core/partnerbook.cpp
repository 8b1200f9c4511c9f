/*
 * Keeps each partner's running debt on the server. The totals on the partner row are either
 * recomputed from documents and ledger rows or moved by a delta in cents. rechain reads every
 * document and free ledger row of a partner, orders them, walks them from the opening debt and
 * rewrites the stored before and after debts that differ. debtBefore and shiftLater work on a
 * single stamp without a full walk. lock takes partner row locks with a no-op update, and these
 * last until the caller's transaction ends.
 */
#include "partnerbook.h"

#include "core/dbware.h"
#include "platform/db/codekey.h"
#include "platform/db/dberror.h"
#include "platform/db/rowsource.h"
#include "platform/db/sequence.h"
#include "platform/db/statement.h"
#include "platform/text/money.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <vector>

namespace PartnerBook {

namespace {

Connection &server()
{
    return *dbhouse->adoconn;
}

// A document or a free ledger row in the partner's run.
struct Entry
{
    // Whether chainseq was set: stamped entries are ordered by stamp, unstamped ones by date and
    // number.
    bool stamped;
    qint64 stamp;
    qint64 when; // milliseconds from the start of the Julian calendar
    QString number;
    bool document;
    // For a ledger row, amount stays 0 and its hkje is held in paid, which the walk subtracts from
    // the debt.
    qint64 amount; // cents; 0 for a ledger row
    qint64 paid;
    // Read from yqqzje and ljqkje as stored, so that rechain rewrites only the documents whose
    // recomputed debts differ.
    qint64 before; // stored, documents only
    qint64 after;
};

bool earlier(const Entry &a, const Entry &b)
{
    // Every unstamped entry sorts before every stamped one, whatever its date. Among unstamped
    // entries, date and time decide, then the number compared as text.
    if (a.stamped != b.stamped)
        return !a.stamped;
    if (a.stamped)
        return a.stamp < b.stamp;
    if (a.when != b.when)
        return a.when < b.when;
    return a.number < b.number;
}

// A key that sorts as the date and time do, without the time zone work of a QDateTime.
qint64 whenOf(const Statement &select, int column)
{
    QDate date;
    QTime time;
    select.dateTime(column, &date, &time);
    // An unset or invalid date takes the lowest key and sorts before every dated entry.
    if (!date.isValid())
        return std::numeric_limits<qint64>::min();
    // One day adds 86400000 and one hour adds 3600000, so the key orders by date first and time
    // second; a missing time counts as midnight.
    return date.toJulianDay() * 86400000 + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

void readDocuments(const PartnerAccount &account, const QString &code, std::vector<Entry> &run)
{
    Statement select(server(),
                     QStringLiteral("select %1,cents(je),cents(%2),drq,chainseq,cents(yqqzje),"
                                    "cents(ljqkje) from %3 where "
                                    "khbh= :khbh and coalesce(sfqc,'')<> :sfqc ")
                         .arg(account.headerKey, account.paidHeaderColumn, account.headerTable));
    // Binding "Y" leaves the opening-balance document out, and the coalesce makes a null sfqc
    // count as an ordinary document.
    select.bind(0, code).bind(1, QStringLiteral("Y")).exec();
    while (select.next())
        run.push_back({.stamped = !select.isNull(4),
                       .stamp = static_cast<qint64>(select.number(4)),
                       .when = whenOf(select, 3),
                       .number = select.text(0),
                       .document = true,
                       .amount = select.integer(1),
                       .paid = select.integer(2),
                       .before = select.integer(5),
                       .after = select.integer(6)});
}

// The partner's ledger rows `r` of its kind that are tied to none of its documents.
QString freeRows(const PartnerAccount &account)
{
    // A ledger row whose qkdh names one of this partner's documents belongs to that document and
    // is left out here.
    return QStringLiteral("from dd_hkb r where khbh= :khbh and bz= :bz and not exists (select 1 "
                          "from %1 d where d.%2=r.qkdh and d.khbh=r.khbh)")
        .arg(account.headerTable, account.headerKey);
}

void readFreeRows(const PartnerAccount &account, const QString &code, std::vector<Entry> &run)
{
    Statement select(server(),
                     QStringLiteral("select zddh,cents(hkje),djrq,chainseq ") + freeRows(account));
    select.bind(0, code).bind(1, account.ledgerKind).exec();
    while (select.next())
        run.push_back({.stamped = !select.isNull(3),
                       .stamp = static_cast<qint64>(select.number(3)),
                       .when = whenOf(select, 2),
                       .number = select.text(0),
                       .document = false,
                       .amount = 0,
                       .paid = select.integer(1),
                       .before = 0,
                       .after = 0});
}

// Sets the totals of the partners that `where` picks (all for none) as the sums of their
// documents' cents, the opening-balance document left out, and of their ledger rows' cents of
// the kind.
QString totalsUpdate(const PartnerAccount &account, const QString &where)
{
    // Sums are taken in cents and divided by 100.0, and a coalesce gives 0 to a partner with no
    // documents or ledger rows. `where` is appended as is; an empty one updates every partner row
    // of the side.
    return QStringLiteral("update %1 set %2=coalesce((select sum(cents(h.je)) from %3 h where "
                          "h.khbh=%1.%4 and coalesce(h.sfqc,'')<> :sfqc),0)/100.0,%5=coalesce(("
                          "select sum(cents(r.hkje)) from dd_hkb r where r.khbh=%1.%4 and r.bz= "
                          ":bz),0)/100.0")
               .arg(account.partnerTable, account.totalColumn, account.headerTable,
                    account.partnerKey, account.paidColumn) +
           where;
}

// A totals update that changed no row is right only for a code that names no partner (a
// document's or slip's code need not); a partner's row that did not change stops the save.
void checkTotalsChanged(const PartnerAccount &account, const QString &code, int changed)
{
    // Zero changed rows pass only when no partner row has this code; zero rows with a partner row
    // present throws unchanged, which stops the save.
    if (changed == 0 &&
        Statement(server(), QStringLiteral("select count(*) from %1 where %2= :code")
                                .arg(account.partnerTable, account.partnerKey))
                .bind(0, code)
                .scalar()
                .toInt() > 0)
        throw DbError::unchanged(QStringLiteral("往来单位%1的累计金额").arg(code));
}

} // namespace

void lock(const PartnerAccount &account, const QString &code)
{
    // Setting the key to itself writes nothing new but takes the row's write lock. A second
    // workstation's lock of the same partner then waits until this transaction ends. A code with
    // no partner row locks nothing.
    Statement(server(), QStringLiteral("update %1 set %2=%2 where %2= :code")
                            .arg(account.partnerTable, account.partnerKey))
        .bind(QStringLiteral("code"), code)
        .exec();
}

void lock(const PartnerAccount &account, const QStringList &codes)
{
    // Each distinct code is locked once, in the order distinctInOrder yields, and empty codes are
    // skipped.
    for (const qsizetype at : CodeKey::distinctInOrder(server(), codes))
        if (!codes.at(at).isEmpty())
            lock(account, codes.at(at));
}

void checkHeld(const QString &code, const QStringList &held)
{
    // Codes are compared by the server's rules, and an empty `held` list always throws.
    if (std::none_of(held.cbegin(), held.cend(), [&code](const QString &partner) {
            return CodeKey::same(server(), code, partner);
        }))
        throw DbError::movedMeanwhile();
}

qint64 currentDebt(const PartnerAccount &account, const QString &code)
{
    // The same arithmetic as debtExpression, kept in cents without the division.
    return Statement(server(), QStringLiteral("select cents(%1)-cents(%2)+cents(qcqkje) as ljqkje "
                                              "from %3 where %4= :code")
                                   .arg(account.totalColumn, account.paidColumn,
                                        account.partnerTable, account.partnerKey))
        .bind(QStringLiteral("code"), code)
        .scalar()
        .toLongLong();
}

void recomputeTotals(const PartnerAccount &account, const QString &code)
{
    // The count of changed rows goes to checkTotalsChanged, so a partner row that exists but did
    // not change stops the save.
    checkTotalsChanged(
        account, code,
        Statement(server(),
                  totalsUpdate(account, QStringLiteral(" where %1= :code").arg(account.partnerKey)))
            .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
            .bind(QStringLiteral("bz"), account.ledgerKind)
            .bind(QStringLiteral("code"), code)
            .exec());
}

void recomputeAllTotals(const PartnerAccount &account)
{
    // No check follows here: zero changed rows is right for a side with no partners.
    Statement(server(), totalsUpdate(account, QString()))
        .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
        .bind(QStringLiteral("bz"), account.ledgerKind)
        .exec();
}

void moveTotals(const PartnerAccount &account, const QString &code, qint64 total, qint64 paid)
{
    // A zero move runs neither the update nor the check.
    if (total == 0 && paid == 0)
        return;
    // The deltas are cents added to each column's cents; for example, total 100.50 moved by 2500
    // becomes (10050+2500)/100.0 = 125.50.
    checkTotalsChanged(
        account, code,
        Statement(server(),
                  QStringLiteral("update %1 set %2=(cents(%2)+ :total)/100.0,%3=(cents(%3)+ "
                                 ":paid)/100.0 where %4= :code ")
                      .arg(account.partnerTable, account.totalColumn, account.paidColumn,
                           account.partnerKey))
            .bind(QStringLiteral("total"), total)
            .bind(QStringLiteral("paid"), paid)
            .bind(QStringLiteral("code"), code)
            .exec());
}

qint64 nextStamp()
{
    // Stamps come from the dd_chainseq sequence, and earlier orders stamped entries by comparing
    // them as plain integers.
    return Sequence::next(server(), QStringLiteral("dd_chainseq"));
}

Debts rechain(const PartnerAccount &account, const QString &code, const QString &number)
{
    std::vector<Entry> run;
    readDocuments(account, code, run);
    readFreeRows(account, code, run);
    // Documents and free rows are sorted together, so a ledger row paid between two documents
    // lowers the debt of the later one only.
    std::sort(run.begin(), run.end(), earlier);

    // The walk starts from the partner's opening debt qcqkje, in cents.
    qint64 debt = Statement(server(), QStringLiteral("select cents(qcqkje) from %1 where %2= :code")
                                          .arg(account.partnerTable, account.partnerKey))
                      .bind(0, code)
                      .scalar()
                      .toLongLong();
    Debts asked;
    QList<QVariantList> changed;
    // Example: opening 1000, then a document of 5000 with 2000 paid (before 1000, after 4000),
    // then a free row of 1500 (debt 2500), then a document of 300 with nothing paid (before 2500,
    // after 2800).
    for (const Entry &entry : run) {
        if (!entry.document) {
            debt -= entry.paid;
            continue;
        }
        const qint64 after = debt + entry.amount - entry.paid;
        if (entry.before != debt || entry.after != after)
            changed.append({Money::amount(debt), Money::amount(after), entry.number});
        // `asked` stays default-constructed when `number` is not in the run, for example when it
        // is the opening document.
        if (entry.number == number)
            asked = {debt, after};
        debt = after;
    }
    // A change early in a long run moves every later debt: sent as one batch, not a round
    // trip per document.
    const QList<qint64> rewritten = RowSource::runBatch(
        server(),
        QStringLiteral("update %1 set yqqzje= :yqqzje,ljqkje= :ljqkje where %2= "
                       ":number ")
            .arg(account.headerTable, account.headerKey),
        {}, {QStringLiteral("yqqzje"), QStringLiteral("ljqkje"), QStringLiteral("number")},
        changed);
    // Each batch result counts the rows changed for one queued document; zero means it was not
    // stored under that number, and the error names it.
    for (qsizetype i = 0; i < rewritten.size(); ++i)
        if (rewritten.at(i) == 0)
            throw DbError::unchanged(
                QStringLiteral("单据%1的欠款").arg(changed.at(i).at(2).toString()));
    return asked;
}

// Takes the newest non-opening document stamped below `stamp` and its stored after-debt, then
// subtracts the free ledger rows stamped between that document and `stamp`. For example, a
// document with ljqkje 4000 at stamp 10 and free rows of 1500 at 12 and 500 at 14 give 2000 for
// stamp 15. Unstamped rows never compare below `stamp`, so none of them is used.
std::optional<qint64> debtBefore(const PartnerAccount &account, const QString &code, qint64 stamp)
{
    Statement last(server(),
                   QStringLiteral("select cents(ljqkje),chainseq,(select count(*) from dd_hkb r "
                                  "where r.khbh= :khbh and r.bz= :bz and r.chainseq>h.chainseq and "
                                  "r.chainseq< :stamp) as expr1001 from %1 h where h.khbh= :khbh "
                                  "and h.chainseq< :stamp and coalesce(h.sfqc,'')<> :sfqc order "
                                  "by h.chainseq desc limit 1")
                       .arg(account.headerTable));
    last.bind(QStringLiteral("khbh"), code)
        .bind(QStringLiteral("bz"), account.ledgerKind)
        .bind(QStringLiteral("stamp"), stamp)
        .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
        .exec();
    // No earlier stamped document means there is no debt to start from, and nullopt lets the
    // caller choose one.
    if (!last.next())
        return std::nullopt;
    const qint64 debt = last.integer(0);
    const qint64 from = last.integer(1);
    // The counted subquery lets the usual case, with no free rows in between, skip the second
    // query.
    if (last.integer(2) == 0)
        return debt;
    Statement free(server(), QStringLiteral("select sum(cents(hkje)) as expr1001 ") +
                                 freeRows(account) +
                                 QStringLiteral(" and chainseq> :from and chainseq< :stamp"));
    // The count above was positive, so the sum covers at least one row.
    return debt - free.bind(QStringLiteral("khbh"), code)
                      .bind(QStringLiteral("bz"), account.ledgerKind)
                      .bind(QStringLiteral("from"), from)
                      .bind(QStringLiteral("stamp"), stamp)
                      .scalar()
                      .toLongLong();
}

void shiftLater(const PartnerAccount &account, const QString &code, qint64 stamp, qint64 by)
{
    // A zero shift runs no statement.
    if (by == 0)
        return;
    // Adds `by` cents to both debts of every non-opening document stamped after `stamp`. For
    // example, a new document that raises the debt by 3000 moves each later yqqzje and ljqkje by
    // 3000. Unstamped documents have a null chainseq, which never compares greater, so they stay
    // as they are.
    Statement(server(),
              QStringLiteral("update %1 set yqqzje=(cents(yqqzje)+ :by)/100.0,ljqkje=(cents("
                             "ljqkje)+ :by)/100.0 where khbh= :khbh and chainseq> :stamp and "
                             "coalesce(sfqc,'')<> :sfqc")
                  .arg(account.headerTable))
        .bind(QStringLiteral("by"), by)
        .bind(QStringLiteral("khbh"), code)
        .bind(QStringLiteral("stamp"), stamp)
        .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
        .exec();
}

} // namespace PartnerBook
