/*
 * Each table is filled by one insert-select that the server runs over a ServerSeries row series,
 * so the client sends only statement text and never the rows themselves. fillSide takes the table
 * and column names from StatementSide and fills them in order: parties, headers, lines, ledger
 * rows, then returns. fill runs fillSide for each entry of Sides. Every value is computed from the
 * series number g: the party from g mod 1000, the day from (g-1)/PerDay, and the amount from g mod
 * 40.
 */
#pragma once

// A database of 1,000 customers and 1,000 suppliers and 1,000,000 documents, half sales and half
// stock-in: 100 documents of each side a day, each with two lines and a ledger row, and a
// return for every twentieth, made on the server by statements over series.
#include "bench/serverseries.h"
#include "finance/statementside.h"

#include <QSqlQuery>
#include <QString>

namespace PartiesFill {

constexpr int Parties = 1000;
// This count is per side, so fill writes twice this many documents in all.
constexpr int Documents = 500000; // of each side
constexpr int PerDay = 100;

// A side and the first letters of its parties' codes and of its numbers.
struct Letters
{
    Side side;
    const char *party;
    const char *document;
    const char *ledger;
};

// Both sides number their documents from the same series, so only these prefixes keep a customer's
// document and ledger numbers apart from a supplier's.
inline const Letters Sides[] = {{Side::Customer, "K", "CK", "CW"},
                                {Side::Supplier, "G", "RK", "FK"}};

// Builds SQL text, not a number, with both the operand and the whole expression in parentheses:
// modulo("g", 40) gives "((g)%40)".
inline QString modulo(const QString &value, int by)
{
    return QStringLiteral("((") + value + QStringLiteral(")") + QLatin1Char('%') +
           QString::number(by) + QLatin1Char(')');
}

inline void fillSide(QSqlQuery &q, const ServerSeries &sql, const Letters &l,
                     int documents = Documents)
{
    const StatementSide &t = StatementSide::of(l.side);
    const QString letter = QString::fromLatin1(l.party);
    const auto party = [&](const QString &n) {
        return QStringLiteral("'%1'||%2").arg(letter, sql.padded(modulo(n, Parties), 4));
    };
    const auto number = [&](const char *prefix, const QString &n) {
        return QStringLiteral("'%1'||%2").arg(QString::fromLatin1(prefix), sql.padded(n, 8));
    };
    const auto day = [&](const QString &n, int perDay) {
        return sql.dayBack(QStringLiteral("(%1-1)/%2").arg(n).arg(perDay));
    };
    const QString amount = QStringLiteral("(2.5*(1+%1))").arg(modulo(QStringLiteral("g"), 40));
    // One party per series value from 1 to Parties; each document later picks its party as g mod
    // 1000, so documents cycle through all the parties.
    ServerSeries::run(
        q, QStringLiteral("insert into %1(%2,%3,lxr,lxdh) select %4,'名称'||g,'联系人',"
                          "'13800000000' from (%5) t")
               .arg(t.account.partnerTable, t.account.partnerKey, t.account.nameColumn,
                    party(QStringLiteral("g")), sql.series(Parties, QStringLiteral("g"))));
    const QString series = sql.series(documents, QStringLiteral("g"));
    // The header amount is 2*amount, with amount = 2.5*(1+g%40) running from 2.5 to 100. The two
    // lines of document g each have quantity 1+g%40 at 2.5, so each line's je equals amount and
    // the two lines add up to the header.
    ServerSeries::run(q,
                      QStringLiteral("insert into %1(%2,khbh,drq,je) select %3,%4,%5,2*%6 "
                                     "from (%7) t")
                          .arg(t.account.headerTable, t.account.headerKey,
                               number(l.document, QStringLiteral("g")), party(QStringLiteral("g")),
                               day(QStringLiteral("g"), PerDay), amount, series));
    // Line h belongs to document g = (h+1)/2.
    ServerSeries::run(
        q, QStringLiteral("insert into %1(%2,khbh,drq,spmc,xhgg,dw,sl,dj,je) select %3,%4,%5,"
                          "'铜版纸','A4','包',1+%6,2.5,%7 from (select (h+1)/2 as g from (%8) s) "
                          "t")
               .arg(t.account.lineTable, t.account.headerKey,
                    number(l.document, QStringLiteral("g")), party(QStringLiteral("g")),
                    day(QStringLiteral("g"), PerDay), modulo(QStringLiteral("g"), 40), amount,
                    sql.series(2 * documents, QStringLiteral("h"))));
    // Uses the same series as the headers, so ledger row g belongs to document g. Its amount falls
    // short of the header total by 0, 0.25 or 0.5, as g mod 3 is 0, 1 or 2.
    ServerSeries::run(
        q, QStringLiteral("insert into dd_hkb(zddh,qkdh,xh,zy,hkje,djrq,khbh,bz,czy) select %1,"
                          "%2,1,'货款',2*%3-0.25*%4,%5,%6,'%7','张三' from (%8) t")
               .arg(number(l.ledger, QStringLiteral("g")), number(l.document, QStringLiteral("g")),
                    amount, modulo(QStringLiteral("g"), 3), day(QStringLiteral("g"), PerDay),
                    party(QStringLiteral("g")), t.account.ledgerKind, series));
    // A return for every twentieth document, of a party of its day.
    const QString returns = sql.series(documents / 20, QStringLiteral("g"));
    // Returns go PerDay/20 = 5 to a day, so the documents/20 returns cover as many days as the
    // documents do at 100 a day.
    const QString returnDay = day(QStringLiteral("g"), PerDay / 20);
    // With g*7 mod 1000, consecutive returns land on parties seven codes apart.
    const QString returned = party(QStringLiteral("g*7"));
    const QString returnNumber = number("TH", QStringLiteral("g"));
    ServerSeries::run(q, QStringLiteral("insert into %1(%2,khbh,drq,je) select %3,%4,%5,5 from "
                                        "(%6) t")
                             .arg(t.returnHeaderTable, t.account.headerKey, returnNumber, returned,
                                  returnDay, returns));
    // Each return line is 2 at 2.5, giving 5, which matches the return header's je of 5.
    ServerSeries::run(
        q, QStringLiteral("insert into %1(%2,khbh,drq,spmc,xhgg,dw,sl,dj,je) select %3,%4,%5,"
                          "'铜版纸','A4','包',2,2.5,5 from (%6) t")
               .arg(t.returnLineTable, t.account.headerKey, returnNumber, returned, returnDay,
                    returns));
}

// Both sides, `documents` of each.
inline void fill(QSqlQuery &q, const ServerSeries &sql, int documents = Documents)
{
    // Customers are filled first, then suppliers, in the order of Sides.
    for (const Letters &l : Sides)
        fillSide(q, sql, l, documents);
}

} // namespace PartiesFill
