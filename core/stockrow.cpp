#include "stockrow.h"

#include "platform/db/connection.h"
#include "platform/db/parameterlist.h"
#include "platform/db/rowsource.h"
#include "platform/db/statement.h"

#include <algorithm>

namespace {

const QStringList &columns()
{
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
    static const QString sql =
        QStringLiteral("insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,"
                       "ph,pzwh,cd,ckmc) values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,"
                       ":kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc ) on conflict (spbh) do "
                       "nothing");
    return sql;
}

bool before(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The codes as one PostgreSQL array value.
QString arrayOf(const QStringList &codes)
{
    QStringList quoted;
    for (QString code : codes)
        quoted << QLatin1Char('"') +
                      code.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                          .replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                      QLatin1Char('"');
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

QVariant dateOrNull(const QDateTime &value)
{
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
// nothing waits for the locked rows.
QStringList lockAndMove(Connection &server, QList<StockRow> rows, QStringList codes,
                        const QList<QVariantList> &moves)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StockRow &a, const StockRow &b) { return before(a.spbh, b.spbh); });
    rows.erase(
        std::unique(rows.begin(), rows.end(),
                    [](const StockRow &a, const StockRow &b) { return same(a.spbh, b.spbh); }),
        rows.end());
    QList<QVariantList> inserts;
    inserts.reserve(rows.size());
    for (const StockRow &row : std::as_const(rows)) {
        inserts.append(values(row));
        codes << row.spbh;
    }
    QList<RowSource::Batch> batches{{insertSql(), {}, columns(), inserts}};
    // The server sorts the codes as it compares them, without case.
    if (server.dialect() == DbDialect::Postgres && !codes.isEmpty())
        batches.append({QStringLiteral("select spbh from dd_kcb where spbh=any(cast(:codes as "
                                       "citext[])) order by spbh for update"),
                        {},
                        {QStringLiteral("codes")},
                        {{arrayOf(codes)}}});
    batches.append({QStringLiteral("update dd_kcb set kcsl=kcsl+ :t0 where spbh= :spbh  "),
                    {},
                    {QStringLiteral("t0"), QStringLiteral("spbh")},
                    moves});
    const QList<qint64> inserted = RowSource::runBatches(server, batches).constFirst();
    QStringList created;
    for (qsizetype i = 0; i < inserted.size(); ++i)
        if (inserted.at(i) > 0)
            created << rows.at(i).spbh;
    return created;
}

} // namespace

bool EnsureStockRow(Connection &server, const StockRow &row)
{
    Statement insert(server, insertSql());
    const QVariantList bound = values(row);
    for (int i = 0; i < bound.size(); ++i)
        insert.bind(i, bound.at(i));
    return insert.exec() > 0;
}

QStringList LockStockRows(Connection &server, QList<StockRow> rows, const QStringList &codes)
{
    return lockAndMove(server, std::move(rows), codes, {});
}

QStringList MoveStock(Connection &server, QList<StockRow> rows, const QList<QVariantList> &moves)
{
    QStringList codes;
    codes.reserve(moves.size());
    for (const QVariantList &move : moves)
        codes << move.at(1).toString();
    return lockAndMove(server, std::move(rows), codes, moves);
}
