#pragma once

#include "platform/db/dberror.h"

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
// change them in any order: two such transactions never wait on each other. Codes that the
// database holds for one goods count once (CodeKey); a code of `codes` without a stock row gets
// none. On PostgreSQL the creating and the locking are sent without waiting between them, a round
// trip for each thousand statements; on SQLite the write transaction serialises the roads
// already, and the rows are only created. Throws DbError, and StockRowBusy when a stock row was
// waited for past the lock bound.
QStringList LockStockRows(Connection &server, const QList<StockRow> &rows,
                          const QStringList &codes = {});

// LockStockRows for the goods of `rows`, `moves` and `undone`, then the moves: each adds its
// first value to the stock of the goods its second value names. A move of `moves` is of a goods
// of `rows` or one that has a stock row, and must change that row: when it changes none, the
// transaction stops (DbError::unchanged). Those of `undone` take a stored document's lines back
// and pass over a goods that has no stock row any more (deleted since). On PostgreSQL all of it
// is sent the same way, a round trip for each thousand statements. Throws DbError, and
// StockRowBusy as LockStockRows does.
QStringList MoveStock(Connection &server, const QList<StockRow> &rows,
                      const QList<QVariantList> &moves, const QList<QVariantList> &undone = {});

// A stock row waited for past the connection's lock bound (DbError::isLockTimeout()): another
// workstation's save of one of the same goods holds it.
class StockRowBusy : public DbError
{
public:
    explicit StockRowBusy(const DbError &error) : DbError(error) {}
};
