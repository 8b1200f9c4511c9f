/*
 * Creates stock rows of dd_kcb and moves their stock. EnsureStockRow runs the insert alone.
 * LockStockRows and MoveStock both go through lockAndMove, which keeps one row per code through
 * CodeKey and sends up to three batches in order through RowSource::runBatches: the inserts, a
 * PostgreSQL row lock, and the quantity updates. It then reads the per-statement change counts
 * that the batches return, to name the created codes and to stop on a required move that changed
 * nothing. columns(), insertSql() and values() must list the fields in the same order, because
 * both the batch and the positional binding pair them by position.
 */
#include "stockrow.h"

#include "platform/db/codekey.h"
#include "platform/db/connection.h"
#include "platform/db/parameterlist.h"
#include "platform/db/rowsource.h"
#include "platform/db/statement.h"

namespace {

const QStringList &columns()
{
    // Built once; each name is a placeholder of insertSql(), and the batch pairs them with
    // values() by position.
    static const QStringList names{
        QStringLiteral("spbh"),    QStringLiteral("spmc"), QStringLiteral("xhgg"),
        QStringLiteral("sppyzjh"), QStringLiteral("dw"),   QStringLiteral("kcsl"),
        QStringLiteral("dj"),      QStringLiteral("kcje"), QStringLiteral("scrq"),
        QStringLiteral("yxrq"),    QStringLiteral("ph"),   QStringLiteral("pzwh"),
        QStringLiteral("cd"),      QStringLiteral("ckmc")};
    return names;
}

const QString &insertSql()
{
    // The conflict clause makes the insert change 0 rows when the spbh exists already, which is
    // how callers tell a created row from a found one.
    static const QString sql =
        QStringLiteral("insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,"
                       "ph,pzwh,cd,ckmc) values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,"
                       ":kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc ) on conflict (spbh) do "
                       "nothing");
    return sql;
}

// The codes as one PostgreSQL array value.
QString arrayOf(const QStringList &codes)
{
    QStringList quoted;
    // The code is taken by value so replace() edits a copy. Backslashes are doubled before quotes
    // are escaped, so the escaping backslash is not doubled again: a"b becomes "a\"b".
    for (QString code : codes)
        quoted << QLatin1Char('"') +
                      code.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                          .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                      QLatin1Char('"');
    // Codes {x, a"b} give {"x","a\"b"}; an empty list gives {}.
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

QVariant dateOrNull(const QDateTime &value)
{
    // An invalid QDateTime binds as SQL null.
    return value.isValid() ? QVariant(value) : QVariant();
}

// In the order of columns().
QVariantList values(const StockRow &row)
{
    return {row.spbh,
            row.spmc,
            row.xhgg,
            row.sppyzjh,
            row.dw,
            row.kcsl,
            row.dj,
            row.kcje,
            dateOrNull(row.scrq),
            dateOrNull(row.yxrq),
            row.ph,
            row.pzwh,
            row.cd,
            row.ckmc};
}

// What LockStockRows does, and then the moves (each its quantity t0 added to the stock of its
// goods spbh), on PostgreSQL all sent as one batch (a round trip for each thousand statements):
// nothing waits for the locked rows. The moves from `bound` on are of goods whose stock rows were
// just created or found, so each must change its row.
QStringList lockAndMove(Connection &server, const QList<StockRow> &given, QStringList codes,
                        const QList<QVariantList> &moves, qsizetype bound)
{
    // CodeKey::distinctInOrder returns positions in `given`. rows and inserts follow those
    // positions, so the i-th insert count belongs to rows.at(i).
    QStringList givenCodes;
    givenCodes.reserve(given.size());
    for (const StockRow &row : given)
        givenCodes << row.spbh;
    QList<StockRow> rows;
    QList<QVariantList> inserts;
    for (const qsizetype at : CodeKey::distinctInOrder(server, givenCodes)) {
        rows.append(given.at(at));
        inserts.append(values(given.at(at)));
        // Appended to the lock list so that rows created here are locked as well.
        codes << given.at(at).spbh;
    }
    // The insert batch comes first, so changed.constFirst() holds its counts.
    QList<RowSource::Batch> batches{{insertSql(), {}, columns(), inserts}};
    // The server sorts the codes as it compares them, without case.
    if (server.dialect() == DbDialect::Postgres && !codes.isEmpty())
        batches.append({QStringLiteral("select spbh from dd_kcb where spbh=any(cast(:codes as "
                                       "citext[])) order by spbh for update"),
                        {},
                        {QStringLiteral("codes")},
                        {{arrayOf(codes)}}});
    // The update batch is always last, so changed.constLast() holds one count per move.
    // LockStockRows passes no moves, which leaves this batch empty.
    batches.append({QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  "),
                    {},
                    {QStringLiteral("t0"), QStringLiteral("spbh")},
                    moves});
    QList<QList<qint64>> changed;
    try {
        // A lock timeout becomes StockRowBusy; any other DbError is rethrown unchanged.
        changed = RowSource::runBatches(server, batches);
    } catch (const DbError &error) {
        if (error.isLockTimeout())
            throw StockRowBusy(error);
        throw;
    }
    const QList<qint64> &moved = changed.constLast();
    // Moves below `bound` are undone lines, which may find their row deleted. Example: 2 undone
    // and 3 moves give bound 2, so only indexes 2 to 4 must change a row; at(1) is the move's
    // spbh.
    for (qsizetype i = bound; i < moves.size(); ++i)
        if (moved.at(i) == 0)
            throw DbError::unchanged(
                QStringLiteral("商品%1的库存").arg(moves.at(i).at(1).toString()));
    const QList<qint64> &inserted = changed.constFirst();
    QStringList created;
    // A count above 0 means the insert did not hit the conflict, so this call created the row.
    for (qsizetype i = 0; i < inserted.size(); ++i)
        if (inserted.at(i) > 0)
            created << rows.at(i).spbh;
    return created;
}

} // namespace

bool EnsureStockRow(Connection &server, const StockRow &row)
{
    // Bound by position, in the placeholder order of insertSql().
    Statement insert(server, insertSql());
    const QVariantList bound = values(row);
    for (int i = 0; i < bound.size(); ++i)
        insert.bind(i, bound.at(i));
    // 1 when the row was created, 0 when an existing spbh made the insert do nothing.
    return insert.exec() > 0;
}

QStringList LockStockRows(Connection &server, const QList<StockRow> &rows, const QStringList &codes)
{
    // No moves, and bound 0.
    return lockAndMove(server, rows, codes, {}, 0);
}

QStringList MoveStock(Connection &server, const QList<StockRow> &rows,
                      const QList<QVariantList> &moves, const QList<QVariantList> &undone)
{
    QStringList codes;
    // Undone moves come first, as in undone + moves below, so their indexes lie below
    // undone.size(), which becomes the bound.
    codes.reserve(undone.size() + moves.size());
    for (const QList<QVariantList> *list : {&undone, &moves})
        for (const QVariantList &move : *list)
            codes << move.at(1).toString();
    return lockAndMove(server, rows, codes, undone + moves, undone.size());
}
