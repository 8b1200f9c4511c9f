#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// A stock row of dd_kcb as its creator gives it. Limits, status and tick keep the table's
// defaults (0, empty, unticked).
struct StockRow
{
    QString spbh;
    QString spmc;
    QString xhgg;
    QString sppyzjh;
    QString dw;
    double kcsl = 0;
    double dj = 0;
    double kcje = 0;
    QDateTime scrq; // invalid: none
    QDateTime yxrq; // invalid: none
    QString ph;
    QString pzwh;
    QString cd;
    QString ckmc;
};

// Creates the stock row of row.spbh unless that goods code has one already, and says whether
// this call created it. Every creator of stock rows calls this instead of counting first:
//
//   Transaction tx(*dbhouse->adoconn);
//   EnsureStockRow(*dbhouse->adoconn, {.spbh = code, .spmc = name, ...});
//   ... "update dd_kcb set kcsl=kcsl+ :sl where spbh= :spbh " ...
//   tx.commit();
//
// dd_kcb holds one row per goods code (a unique key on spbh, compared without case). Two
// workstations creating the same code at once both succeed: the second insert waits for the
// first transaction and then does nothing, so a quantity change that follows in the same
// transaction lands on the one row. An existing row is left exactly as it is.
// Throws DbError when the statement fails.
bool EnsureStockRow(Connection &server, const StockRow &row);

// Locks the stock rows of the goods of `rows` and of `codes` until the transaction ends, once
// and in ascending code order, after creating those of `rows` that are missing (as
// EnsureStockRow does) in that same order; returns the codes it created. Every road that changes
// the stock of several goods in one transaction calls this before its first change and may then
// change them in any order: two such transactions never wait on each other. A code given twice
// counts once; a code of `codes` without a stock row gets none. On PostgreSQL the creating and
// the locking are sent without waiting between them, a round trip for each thousand statements;
// on SQLite the write transaction serialises the roads already, and the rows are only created.
// Throws DbError.
QStringList LockStockRows(Connection &server, QList<StockRow> rows, const QStringList &codes = {});

// LockStockRows for the goods of `moves` and of `rows`, then the moves: each adds its first
// value to the stock of the goods its second value names. On PostgreSQL all of it is sent the
// same way, a round trip for each thousand statements. Throws DbError.
QStringList MoveStock(Connection &server, QList<StockRow> rows, const QList<QVariantList> &moves);
