/*
 * Keeps a document kind's per-partner bookkeeping on the server connection. lock takes the
 * partner's row with an update that changes nothing. currentDebt reads the kind's debt expression.
 * recomputeTotals rewrites the partner's totals from the document headers and the dd_hkb ledger.
 * rechain walks the later documents in number order and rewrites each one's debt before and after.
 * Every derived amount passes through cents.
 */
#include "partnerbook.h"

#include "dockind.h"

#include "core/dbware.h"
#include "platform/db/statement.h"
#include "platform/text/decimaltext.h"

#include <vector>

namespace PartnerBook {

namespace {

Connection &server()
{
    return *dbhouse->adoconn;
}

} // namespace

// Rounds the magnitude through its decimal digits, half up to two places, then restores the sign,
// so halves round away from zero for negatives too.
double cents(double amount)
{
    QString integer, fraction;
    DecimalText::digitsOf(amount < 0 ? -amount : amount, integer, fraction);
    DecimalText::roundHalfUp(integer, fraction, 2);
    // The appended "0" keeps the text a number even when the fraction comes back empty, e.g. "2."
    // becomes "2.0".
    const double value = (integer + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble();
    return amount < 0 ? -value : value;
}

void lock(const DocKind &kind, const QString &code)
{
    // Setting the key to itself changes no data but takes the row's write lock.
    Statement(server(), QStringLiteral("update %1 set %2=%2 where %2= :code")
                            .arg(kind.partnerTable, kind.partnerKey))
        .bind(QStringLiteral("code"), code)
        .exec();
}

double currentDebt(const DocKind &kind, const QString &code)
{
    const QVariant debt =
        Statement(server(), QStringLiteral("select %1 as ljqkje from %2 where %3= :code")
                                .arg(kind.debtExpression(), kind.partnerTable, kind.partnerKey))
            .bind(QStringLiteral("code"), code)
            .scalar();
    return cents(debt.toDouble());
}

void recomputeTotals(const DocKind &kind, const QString &code)
{
    // coalesce lets headers with a null sfqc count, while the "Y" opening-balance header is left
    // out; a null sum reads as 0.
    const double total =
        Statement(server(), QStringLiteral("select sum(je) as expr1001 from %1 where khbh= :khbh "
                                           "and coalesce(sfqc,'')<> :sfqc ")
                                .arg(kind.headerTable))
            .bind(QStringLiteral("khbh"), code)
            .bind(QStringLiteral("sfqc"), QStringLiteral("Y"))
            .scalar()
            .toDouble();
    // Only the ledger rows whose bz is the kind's ledgerKind count as paid.
    const double paid =
        Statement(server(), QStringLiteral("select sum(hkje) as expr1001 from dd_hkb where khbh= "
                                           ":khbh and bz= :bz "))
            .bind(QStringLiteral("khbh"), code)
            .bind(QStringLiteral("bz"), kind.ledgerKind)
            .scalar()
            .toDouble();
    Statement(server(), QStringLiteral("update %1 set %2= :total,%3= :paid where %4= :code ")
                            .arg(kind.partnerTable, kind.partnerTotalColumn, kind.partnerPaidColumn,
                                 kind.partnerKey))
        .bind(QStringLiteral("total"), total)
        .bind(QStringLiteral("paid"), paid)
        .bind(QStringLiteral("code"), code)
        .exec();
}

void rechain(const DocKind &kind, const QString &code, const QString &number, double debt)
{
    struct Later
    {
        QString number;
        double amount;
        double paid;
    };
    std::vector<Later> later;
    Statement select(server(),
                     QStringLiteral("select %1,je,%2,sfqc from %3 where %1> :number and khbh= "
                                    ":khbh  order by %1 ")
                         .arg(kind.keyColumn, kind.paidHeaderColumn, kind.headerTable));
    select.bind(QStringLiteral("number"), number).bind(QStringLiteral("khbh"), code).exec();
    // Only documents numbered after `number` are read, in number order, and the opening-balance
    // document is skipped.
    while (select.next()) {
        if (select.text(QStringLiteral("sfqc")) == QLatin1String("Y"))
            continue;
        later.push_back({select.text(kind.keyColumn), select.number(QStringLiteral("je")),
                         select.number(kind.paidHeaderColumn)});
    }
    Statement update(server(), QStringLiteral("update %1 set yqqzje= :yqqzje,ljqkje= :ljqkje "
                                              "where %2= :number ")
                                   .arg(kind.headerTable, kind.keyColumn));
    // Each document starts from the running debt, e.g. debt 100 with amount 50 and paid 30 writes
    // yqqzje 100 and ljqkje 120, and the next starts at 120.
    for (const Later &document : later) {
        const double after = cents(debt + document.amount - document.paid);
        update.bind(QStringLiteral("yqqzje"), debt)
            .bind(QStringLiteral("ljqkje"), after)
            .bind(QStringLiteral("number"), document.number)
            .exec();
        debt = after;
    }
}

} // namespace PartnerBook
