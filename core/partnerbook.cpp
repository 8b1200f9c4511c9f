#include "partnerbook.h"

#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "platform/db/rowsource.h"
#include "platform/db/sequence.h"
#include "platform/db/statement.h"
#include "platform/text/decimaltext.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

QString PartnerAccount::debtExpression() const
{
    return QStringLiteral("(%1-%2+qcqkje)").arg(totalColumn, paidColumn);
}

namespace PartnerBook {

namespace {

Connection &server()
{
    return *dbhouse->adoconn;
}

bool sameCents(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

// A document or a free ledger row in the partner's run.
struct Entry
{
    bool stamped;
    qint64 stamp;
    qint64 when; // milliseconds from the start of the Julian calendar
    QString number;
    bool document;
    double amount; // 0 for a ledger row
    double paid;
    double before; // stored, documents only
    double after;
};

bool earlier(const Entry &a, const Entry &b)
{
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
    if (!date.isValid())
        return std::numeric_limits<qint64>::min();
    return date.toJulianDay() * 86400000 + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

void readDocuments(const PartnerAccount &account, const QString &code, std::vector<Entry> &run)
{
    Statement select(server(),
                     QStringLiteral("select %1,je,%2,drq,chainseq,yqqzje,ljqkje from %3 where "
                                    "khbh= :khbh and coalesce(sfqc,'')<> :sfqc ")
                         .arg(account.headerKey, account.paidHeaderColumn, account.headerTable));
    select.bind(0, code).bind(1, QStringLiteral("Y")).exec();
    while (select.next())
        run.push_back({.stamped = !select.isNull(4),
                       .stamp = static_cast<qint64>(select.number(4)),
                       .when = whenOf(select, 3),
                       .number = select.text(0),
                       .document = true,
                       .amount = select.number(1),
                       .paid = select.number(2),
                       .before = select.number(5),
                       .after = select.number(6)});
}

// The partner's ledger rows `r` of its kind that are tied to none of its documents.
QString freeRows(const PartnerAccount &account)
{
    return QStringLiteral("from dd_hkb r where khbh= :khbh and bz= :bz and not exists (select 1 "
                          "from %1 d where d.%2=r.qkdh and d.khbh=r.khbh)")
        .arg(account.headerTable, account.headerKey);
}

void readFreeRows(const PartnerAccount &account, const QString &code, std::vector<Entry> &run)
{
    Statement select(server(),
                     QStringLiteral("select zddh,hkje,djrq,chainseq ") + freeRows(account));
    select.bind(0, code).bind(1, account.ledgerKind).exec();
    while (select.next())
        run.push_back({.stamped = !select.isNull(3),
                       .stamp = static_cast<qint64>(select.number(3)),
                       .when = whenOf(select, 2),
                       .number = select.text(0),
                       .document = false,
                       .amount = 0,
                       .paid = select.number(1),
                       .before = 0,
                       .after = 0});
}

} // namespace

double cents(double amount)
{
    // Most amounts lie well away from a half cent, where the binary product rounds as the
    // decimal text would; only those near one take the text's way.
    const double hundredths = std::fabs(amount) * 100;
    const double whole = std::floor(hundredths);
    if (hundredths < 1e13 && std::fabs(hundredths - whole - 0.5) > 1e-9 + hundredths * 1e-14) {
        const double value = (hundredths - whole > 0.5 ? whole + 1 : whole) / 100;
        return amount < 0 ? -value : value;
    }
    QString integer, fraction;
    DecimalText::digitsOf(amount < 0 ? -amount : amount, integer, fraction);
    DecimalText::roundHalfUp(integer, fraction, 2);
    const double value = (integer + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble();
    return amount < 0 ? -value : value;
}

void lock(const PartnerAccount &account, const QString &code)
{
    Statement(server(), QStringLiteral("update %1 set %2=%2 where %2= :code")
                            .arg(account.partnerTable, account.partnerKey))
        .bind(QStringLiteral("code"), code)
        .exec();
}

void lock(const PartnerAccount &account, QStringList codes)
{
    // Case-blind, as the database compares codes.
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QString previous;
    for (const QString &code : codes) {
        if (code.isEmpty() || code.compare(previous, Qt::CaseInsensitive) == 0)
            continue;
        lock(account, code);
        previous = code;
    }
}

void checkHeld(const QString &code, const QStringList &held)
{
    if (!held.contains(code, Qt::CaseInsensitive))
        throw DbError::movedMeanwhile();
}

double currentDebt(const PartnerAccount &account, const QString &code)
{
    const QVariant debt = Statement(server(), QStringLiteral("select %1 as ljqkje from %2 where "
                                                             "%3= :code")
                                                  .arg(account.debtExpression(),
                                                       account.partnerTable, account.partnerKey))
                              .bind(QStringLiteral("code"), code)
                              .scalar();
    // The sum's residues taken off first: a debt of half a cent reads as one.
    return cents(std::round(debt.toDouble() * 1e6) / 1e6);
}

void recomputeTotals(const PartnerAccount &account, const QString &code)
{
    const double total =
        Statement(server(), QStringLiteral("select sum(je) as expr1001 from %1 where khbh= :khbh "
                                           "and coalesce(sfqc,'')<> :sfqc ")
                                .arg(account.headerTable))
            .bind(QStringLiteral("khbh"), code)
            .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
            .scalar()
            .toDouble();
    const double paid =
        Statement(server(), QStringLiteral("select sum(hkje) as expr1001 from dd_hkb where khbh= "
                                           ":khbh and bz= :bz "))
            .bind(QStringLiteral("khbh"), code)
            .bind(QStringLiteral("bz"), account.ledgerKind)
            .scalar()
            .toDouble();
    Statement(server(), QStringLiteral("update %1 set %2= :total,%3= :paid where %4= :code ")
                            .arg(account.partnerTable, account.totalColumn, account.paidColumn,
                                 account.partnerKey))
        .bind(QStringLiteral("total"), total)
        .bind(QStringLiteral("paid"), paid)
        .bind(QStringLiteral("code"), code)
        .exec();
}

void moveTotals(const PartnerAccount &account, const QString &code, double total, double paid)
{
    if (total == 0 && paid == 0)
        return;
    // Rounded far below a cent, so that the residues of many additions never show.
    Statement(
        server(),
        QStringLiteral("update %1 set %2=round(cast(%2+ :total as numeric),6),%3=round(cast("
                       "%3+ :paid as numeric),6) where %4= :code ")
            .arg(account.partnerTable, account.totalColumn, account.paidColumn, account.partnerKey))
        .bind(QStringLiteral("total"), total)
        .bind(QStringLiteral("paid"), paid)
        .bind(QStringLiteral("code"), code)
        .exec();
}

qint64 nextStamp()
{
    return Sequence::next(server(), QStringLiteral("dd_chainseq"));
}

Debts rechain(const PartnerAccount &account, const QString &code, const QString &number)
{
    std::vector<Entry> run;
    readDocuments(account, code, run);
    readFreeRows(account, code, run);
    std::sort(run.begin(), run.end(), earlier);

    double debt = cents(Statement(server(), QStringLiteral("select qcqkje from %1 where %2= :code")
                                                .arg(account.partnerTable, account.partnerKey))
                            .bind(0, code)
                            .scalar()
                            .toDouble());
    Debts asked;
    QList<QVariantList> changed;
    for (const Entry &entry : run) {
        if (!entry.document) {
            debt = cents(debt - entry.paid);
            continue;
        }
        const double after = cents(debt + entry.amount - entry.paid);
        if (!sameCents(entry.before, debt) || !sameCents(entry.after, after))
            changed.append({debt, after, entry.number});
        if (entry.number == number)
            asked = {debt, after};
        debt = after;
    }
    // A change early in a long run moves every later debt: sent as one batch, not a round
    // trip per document.
    RowSource::runBatch(
        server(),
        QStringLiteral("update %1 set yqqzje= :yqqzje,ljqkje= :ljqkje where %2= "
                       ":number ")
            .arg(account.headerTable, account.headerKey),
        {}, {QStringLiteral("yqqzje"), QStringLiteral("ljqkje"), QStringLiteral("number")},
        changed);
    return asked;
}

std::optional<double> debtBefore(const PartnerAccount &account, const QString &code, qint64 stamp)
{
    Statement last(server(),
                   QStringLiteral("select ljqkje,chainseq,(select count(*) from dd_hkb r where "
                                  "r.khbh= :khbh and r.bz= :bz and r.chainseq>h.chainseq and "
                                  "r.chainseq< :stamp) as expr1001 from %1 h where h.khbh= :khbh "
                                  "and h.chainseq< :stamp and coalesce(h.sfqc,'')<> :sfqc order "
                                  "by h.chainseq desc limit 1")
                       .arg(account.headerTable));
    last.bind(QStringLiteral("khbh"), code)
        .bind(QStringLiteral("bz"), account.ledgerKind)
        .bind(QStringLiteral("stamp"), stamp)
        .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
        .exec();
    if (!last.next())
        return std::nullopt;
    double debt = cents(last.number(0));
    const qint64 from = static_cast<qint64>(last.number(1));
    if (last.number(2) == 0)
        return debt;
    Statement free(server(), QStringLiteral("select hkje ") + freeRows(account) +
                                 QStringLiteral(" and chainseq> :from and chainseq< :stamp order "
                                                "by chainseq"));
    free.bind(QStringLiteral("khbh"), code)
        .bind(QStringLiteral("bz"), account.ledgerKind)
        .bind(QStringLiteral("from"), from)
        .bind(QStringLiteral("stamp"), stamp)
        .exec();
    while (free.next())
        debt = cents(debt - free.number(0));
    return debt;
}

bool shiftLater(const PartnerAccount &account, const QString &code, qint64 stamp, double by)
{
    if (std::llround(by * 100) == 0)
        return true;
    const QString later =
        QStringLiteral("%1.khbh= :khbh and %1.chainseq> :stamp and coalesce(%1.sfqc,'')<> :sfqc");
    const QString halfCent = QStringLiteral(" and abs(abs(h.je*100-round(h.je*100))-0.5)<0.000001");
    const auto bindAll = [&](Statement &statement) -> Statement & {
        return statement.bind(QStringLiteral("khbh"), code)
            .bind(QStringLiteral("stamp"), stamp)
            .bind(QStringLiteral("sfqc"), QStringLiteral("Y"));
    };
    Statement shift(server(),
                    QStringLiteral("update %1 set yqqzje=round(cast(yqqzje+ :by as numeric),2),"
                                   "ljqkje=round(cast(ljqkje+ :by as numeric),2) where %2 and not "
                                   "exists (select 1 from %1 h where %3)")
                        .arg(account.headerTable, later.arg(account.headerTable),
                             later.arg(QStringLiteral("h")) + halfCent));
    if (bindAll(shift).bind(QStringLiteral("by"), cents(by)).exec() > 0)
        return true;
    // Nothing moved: no document after it, or one with half a cent.
    Statement half(server(),
                   QStringLiteral("select count(*) as expr1001 from %1 h where %2")
                       .arg(account.headerTable, later.arg(QStringLiteral("h")) + halfCent));
    return bindAll(half).scalar().toInt() == 0;
}

} // namespace PartnerBook
