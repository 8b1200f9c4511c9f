#include "stockrow.h"

#include "platform/db/parameterlist.h"
#include "platform/db/rowsource.h"
#include "platform/db/statement.h"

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

} // namespace

bool EnsureStockRow(Connection &server, const StockRow &row)
{
    Statement insert(server, insertSql());
    const QVariantList bound = values(row);
    for (int i = 0; i < bound.size(); ++i)
        insert.bind(i, bound.at(i));
    return insert.exec() > 0;
}

void EnsureStockRows(Connection &server, const QList<StockRow> &rows)
{
    QList<QVariantList> batch;
    batch.reserve(rows.size());
    for (const StockRow &row : rows)
        batch.append(values(row));
    RowSource::runBatch(server, insertSql(), {}, columns(), batch);
}
