/*
 * Checks a server database against its bookkeeping rules and gathers each rule that fails as a
 * line of text. check runs six passes in a fixed order (stock, partner totals, per-document debts,
 * the running debt chain, header and line shape, the ledger), and each adds to the shared Result's
 * check count and fault list. The passes read rows through two select helpers that key a number or
 * a text by the column aliased k, and compare amounts to the cent. Every pass only reads and none
 * stops at its first fault, so one run reports every fault it finds.
 */
#include "invariants.h"

#include "platform/db/statement.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace Invariants {
namespace {

bool same(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

// Each row of a select as its first column's text and second column's number.
QHash<QString, double> pairs(Connection &server, const QString &sql, const QString &kind = {})
{
    // Rows are keyed by the column aliased k and valued by v, so each select must alias its
    // columns that way. A later row with the same k overwrites an earlier one. :bz is bound only
    // when a kind is given.
    QHash<QString, double> rows;
    Statement select(server, sql);
    if (!kind.isEmpty())
        select.bind(QStringLiteral("bz"), kind);
    select.exec();
    while (select.next())
        rows.insert(select.value(QStringLiteral("k")).toString(),
                    select.number(QStringLiteral("v")));
    return rows;
}

QStringList texts(Connection &server, const QString &sql, const QString &kind = {})
{
    // Keeps every row's k in select order, duplicates included.
    QStringList rows;
    Statement select(server, sql);
    if (!kind.isEmpty())
        select.bind(QStringLiteral("bz"), kind);
    select.exec();
    while (select.next())
        rows << select.value(QStringLiteral("k")).toString();
    return rows;
}

// A header table, its line table and the number column the two share.
struct Document
{
    QString header;
    QString lines;
    QString key;
};

const Document Documents[] = {
    {QStringLiteral("dd_rkhzb"), QStringLiteral("dd_rkmxb"), QStringLiteral("ddbh")},
    {QStringLiteral("dd_ckhzb"), QStringLiteral("dd_ckmxb"), QStringLiteral("xsdh")},
    {QStringLiteral("dd_ckhzbll"), QStringLiteral("dd_ckmxbll"), QStringLiteral("xsdh")}};

// One side of partner accounting: the partner table with its key, total and paid columns; the
// document header table with its number column and its paid column; and the bz value of that
// side's dd_hkb rows.
struct Partners
{
    QString table;
    QString key;
    QString total;
    QString paid;
    QString documents;
    QString documentKey;
    QString ledgerKind;
    QString documentPaid;
};

const Partners Sides[] = {
    {QStringLiteral("dd_gysmcb"), QStringLiteral("gysbh"), QStringLiteral("zjhje"),
     QStringLiteral("zfkje"), QStringLiteral("dd_rkhzb"), QStringLiteral("ddbh"),
     QStringLiteral("应付款"), QStringLiteral("bcfkje")},
    {QStringLiteral("dd_khmcb"), QStringLiteral("khbh"), QStringLiteral("zxsje"),
     QStringLiteral("zskje"), QStringLiteral("dd_ckhzb"), QStringLiteral("xsdh"),
     QStringLiteral("应收款"), QStringLiteral("bcskje")}};

// The codes checked are the union of those with a stock row, with counted stock-in lines and with
// dd_ckmxbll lines, so a code named only in `opening` is never checked. A missing amount counts as
// 0, e.g. opening 10, in 5, out 3 expects 12.
void stock(Connection &server, const QHash<QString, double> &opening, Result &result)
{
    ++result.checks;
    const QHash<QString, double> stored =
        pairs(server, QStringLiteral("select spbh as k,kcsl as v from dd_kcb"));
    // coalesce turns a null sfqc into '', so only lines marked 'Y' are left out.
    const QHash<QString, double> in =
        pairs(server, QStringLiteral("select spbh as k,sum(sl) as v from dd_rkmxb where "
                                     "coalesce(sfqc,'')<>'Y' group by spbh"));
    const QHash<QString, double> out = pairs(
        server, QStringLiteral("select spbh as k,sum(sl) as v from dd_ckmxbll group by spbh"));
    QSet<QString> codes(stored.keyBegin(), stored.keyEnd());
    codes.unite(QSet<QString>(in.keyBegin(), in.keyEnd()));
    codes.unite(QSet<QString>(out.keyBegin(), out.keyEnd()));
    for (const QString &code : codes) {
        const double expected = opening.value(code) + in.value(code) - out.value(code);
        // A code with movement but no dd_kcb row is a fault of its own rather than compared with
        // 0.
        if (!stored.contains(code))
            result.faults << QStringLiteral("stock of %1: no stock row").arg(code);
        else if (!same(stored.value(code), expected))
            result.faults << QStringLiteral("stock of %1: %2, documents give %3")
                                 .arg(code)
                                 .arg(stored.value(code))
                                 .arg(expected);
    }
}

// Only partners with a row in the partner table are checked, and a partner with no documents or
// ledger rows is compared with 0 through QHash::value's default.
void partnerTotals(Connection &server, Result &result)
{
    for (const Partners &side : Sides) {
        ++result.checks;
        const QHash<QString, double> totals = pairs(
            server,
            QStringLiteral("select %1 as k,%2 as v from %3").arg(side.key, side.total, side.table));
        const QHash<QString, double> paid = pairs(
            server,
            QStringLiteral("select %1 as k,%2 as v from %3").arg(side.key, side.paid, side.table));
        const QHash<QString, double> documents =
            pairs(server, QStringLiteral("select khbh as k,sum(cents(je))/100.0 as v from %1 where "
                                         "coalesce(sfqc,'')<>'Y' group by khbh")
                              .arg(side.documents));
        const QHash<QString, double> ledger = pairs(
            server,
            QStringLiteral("select khbh as k,sum(cents(hkje))/100.0 as v from dd_hkb where bz= :bz "
                           "group by khbh"),
            side.ledgerKind);
        const QHash<QString, double> balances = pairs(
            server, QStringLiteral("select %1 as k,qcqkje as v from %2").arg(side.key, side.table));
        const QHash<QString, double> openings =
            pairs(server, QStringLiteral("select khbh as k,sum(je) as v from %1 where sfqc='Y' "
                                         "group by khbh")
                              .arg(side.documents));
        // Each partner row gets three comparisons: its qcqkje with the je of its sfqc='Y'
        // documents, its total with its other documents' je, and its paid column with its dd_hkb
        // rows of the side's kind.
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            if (!same(balances.value(it.key()), openings.value(it.key())))
                result.faults << QStringLiteral("%1 %2: opening balance %3, its document %4")
                                     .arg(side.table, it.key())
                                     .arg(balances.value(it.key()))
                                     .arg(openings.value(it.key()));
            if (!same(it.value(), documents.value(it.key())))
                result.faults << QStringLiteral("%1 %2: total %3, documents %4")
                                     .arg(side.table, it.key())
                                     .arg(it.value())
                                     .arg(documents.value(it.key()));
            if (!same(paid.value(it.key()), ledger.value(it.key())))
                result.faults << QStringLiteral("%1 %2: paid %3, ledger %4")
                                     .arg(side.table, it.key())
                                     .arg(paid.value(it.key()))
                                     .arg(ledger.value(it.key()));
        }
    }
}

// v is yqqzje + je - paid - ljqkje, each in cents, per header row; it comes back as a whole
// number, so any nonzero value is a fault, e.g. 1234 + 24 - 0 - 1258 = 0 holds.
void debts(Connection &server, Result &result)
{
    const std::pair<QString, QString> sides[] = {
        {QStringLiteral("dd_rkhzb"),
         QStringLiteral("ddbh as k,cents(yqqzje)+cents(je)-cents(bcfkje)-cents(ljqkje) as v")},
        {QStringLiteral("dd_ckhzb"),
         QStringLiteral("xsdh as k,cents(yqqzje)+cents(je)-cents(bcskje)-cents(ljqkje) as v")}};
    for (const auto &[table, columns] : sides) {
        ++result.checks;
        const QHash<QString, double> gaps =
            pairs(server, QStringLiteral("select %1 from %2").arg(columns, table));
        // Whole cents: the document's amount counts for its cents, with no further rounding.
        for (auto it = gaps.cbegin(); it != gaps.cend(); ++it)
            if (it.value() != 0)
                result.faults << QStringLiteral("%1 %2: debt after is off by %3")
                                     .arg(table, it.key())
                                     .arg(it.value());
    }
}

// A document or a free ledger row in a partner's run of debts: stamped ones in stamp order
// after the older ones without a stamp, which go by date and number.
struct ChainEntry
{
    // The partner whose debt this entry moves; it keys the running debt in chain.
    QString partner;
    // Set when chainseq is not null; false orders before true, so unstamped entries sort first.
    bool stamped;
    // 0 for an unstamped entry, since a null QVariant's toLongLong gives 0; among those, date and
    // number decide the order.
    qint64 stamp;
    QDateTime date;
    QString number;
    bool document;
    // Only documents carry stored before and after debts to compare; ledger rows are only applied.
    qint64 change; // cents of amount - cents of paid
    // The stored debt before and after, in cents; 0 for a ledger row.
    qint64 before;
    qint64 after;

    bool operator<(const ChainEntry &o) const
    {
        return std::tuple(stamped, stamp, date, number) <
               std::tuple(o.stamped, o.stamp, o.date, o.number);
    }
};

// Appends one entry per row; the select must give khbh, chainseq, d, k, v, b and a. Date and time
// are read apart and joined.
void chainOf(Connection &server, const QString &sql, bool document, QList<ChainEntry> &entries)
{
    Statement select(server, sql);
    select.exec();
    while (select.next()) {
        const QVariant stamp = select.value(QStringLiteral("chainseq"));
        QDate date;
        QTime time;
        select.dateTime(select.column(QStringLiteral("d")), &date, &time);
        entries.append({select.text(QStringLiteral("khbh")), !stamp.isNull(), stamp.toLongLong(),
                        QDateTime(date, time), select.text(QStringLiteral("k")), document,
                        select.integer(select.column(QStringLiteral("v"))),
                        select.integer(select.column(QStringLiteral("b"))),
                        select.integer(select.column(QStringLiteral("a")))});
    }
}

// Each document's debt before = the partner's opening balance + (amount - paid) of its earlier
// documents - its earlier free ledger rows, each counted in whole cents; the partner's debt is
// the same sum.
void chain(Connection &server, Result &result)
{
    for (const Partners &side : Sides) {
        ++result.checks;
        QList<ChainEntry> entries;
        // The side's documents except the sfqc='Y' ones: each changes the debt by its amount minus
        // what it paid.
        chainOf(server,
                QStringLiteral("select khbh,chainseq,drq as d,%1 as k,cents(je)-cents(%2) as v,"
                               "cents(yqqzje) as b,cents(ljqkje) as a from %3 where "
                               "coalesce(sfqc,'')<>'Y'")
                    .arg(side.documentKey, side.documentPaid, side.documents),
                true, entries);
        // Free ledger rows: dd_hkb rows of the side's kind whose qkdh matches no document of the
        // same partner. Each lowers the debt by its hkje.
        chainOf(server,
                QStringLiteral("select khbh,chainseq,djrq as d,zddh as k,-cents(hkje) as v,0 as b,"
                               "0 as a "
                               "from dd_hkb r where bz='%1' and not exists (select 1 from %2 d "
                               "where d.%3=r.qkdh and d.khbh=r.khbh)")
                    .arg(side.ledgerKind, side.documents, side.documentKey),
                false, entries);
        // stable_sort keeps equal entries in append order: documents before ledger rows, each in
        // the order its select returned them.
        std::stable_sort(entries.begin(), entries.end());
        QHash<QString, qint64> debt;
        // Opening balances in cents seed each partner's running debt; llround turns the double
        // back into an exact integer.
        const QHash<QString, double> opening = pairs(
            server,
            QStringLiteral("select %1 as k,cents(qcqkje) as v from %2").arg(side.key, side.table));
        for (auto it = opening.cbegin(); it != opening.cend(); ++it)
            debt.insert(it.key(), std::llround(it.value()));
        // Starts from the same openings and gathers the same changes as debt, so it ends at each
        // partner's debt after its last entry.
        QHash<QString, qint64> sum = debt;
        for (const ChainEntry &entry : entries) {
            // A partner with no row in the partner table starts at 0 through operator[].
            qint64 &d = debt[entry.partner];
            const qint64 after = d + entry.change;
            // E.g. an opening of 1234 cents and a first document changing the debt by 24 must
            // store 1234 before and 1258 after; the next entry then starts from 1258.
            if (entry.document && (entry.before != d || entry.after != after))
                result.faults << QStringLiteral("%1 %2: debts %3 -> %4, its run gives %5 -> %6")
                                     .arg(side.documents, entry.number)
                                     .arg(entry.before)
                                     .arg(entry.after)
                                     .arg(d)
                                     .arg(after);
            d = after;
            sum[entry.partner] += entry.change;
        }
        // What the partner row says is owed, in cents: total - paid + opening balance. A partner
        // that has entries but no row here is not reported.
        const QHash<QString, double> owed =
            pairs(server, QStringLiteral("select %1 as k,cents(%2)-cents(%3)+cents(qcqkje) as v "
                                         "from %4")
                              .arg(side.key, side.total, side.paid, side.table));
        for (auto it = owed.cbegin(); it != owed.cend(); ++it)
            if (std::llround(it.value()) != sum.value(it.key()))
                result.faults << QStringLiteral("%1 %2: owes %3, its run adds up to %4")
                                     .arg(side.table, it.key())
                                     .arg(it.value())
                                     .arg(sum.value(it.key()));
    }
}

// A fault for each number the select finds; `fault` takes the number as %1.
void faultEach(Connection &server, Result &result, const QString &sql, const QString &fault,
               const QString &kind = {})
{
    // Each number found becomes one fault line through the %1 in `fault`.
    for (const QString &number : texts(server, sql, kind))
        result.faults << fault.arg(number);
}

void documentShape(Connection &server, Result &result)
{
    // One check is counted per header and line pair, though it runs three selects.
    for (const Document &d : Documents) {
        ++result.checks;
        // distinct gives one fault per orphaned number rather than one per line.
        faultEach(server, result,
                  QStringLiteral("select distinct %1 as k from %2 l where not exists (select 1 "
                                 "from %3 h where h.%1=l.%1)")
                      .arg(d.key, d.lines, d.header),
                  d.lines + QStringLiteral(" %1: lines without a header"));
        faultEach(server, result,
                  QStringLiteral("select %1 as k from %2 h where not exists (select 1 from %3 l "
                                 "where l.%1=h.%1)")
                      .arg(d.key, d.header, d.lines),
                  d.header + QStringLiteral(" %1: header without lines"));
        faultEach(server, result,
                  QStringLiteral("select %1 as k from %2 group by %1 having count(*)>1")
                      .arg(d.key, d.header),
                  d.header + QStringLiteral(" %1: number twice"));
    }
}

// One check covers both the duplicate numbers and the missing documents.
void ledger(Connection &server, Result &result)
{
    ++result.checks;
    faultEach(server, result,
              QStringLiteral("select zddh as k from dd_hkb group by zddh having count(*)>1"),
              QStringLiteral("dd_hkb %1: number twice"));
    // A row with an empty or null qkdh stands free and is not a fault here.
    for (const Partners &side : Sides)
        faultEach(server, result,
                  QStringLiteral("select zddh as k from dd_hkb r where bz= :bz and "
                                 "coalesce(qkdh,'')<>'' and not exists (select 1 from %1 d where "
                                 "d.%2=r.qkdh)")
                      .arg(side.documents, side.documentKey),
                  QStringLiteral("dd_hkb %1: its document is gone"), side.ledgerKind);
}

} // namespace

// Every pass appends to the same result, so the faults come out grouped in pass order.
Result check(Connection &server, const QHash<QString, double> &openingStock)
{
    Result result;
    stock(server, openingStock, result);
    partnerTotals(server, result);
    debts(server, result);
    chain(server, result);
    documentShape(server, result);
    ledger(server, result);
    return result;
}

} // namespace Invariants
