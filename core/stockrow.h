#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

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

// EnsureStockRow for the rows of one save, all of them in one batch (one round trip on
// PostgreSQL). A goods code given twice gets one row.
void EnsureStockRows(Connection &server, const QList<StockRow> &rows);
