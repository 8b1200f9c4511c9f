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
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StockRow &a, const StockRow &b) { return before(a.spbh, b.spbh); });
    rows.erase(
        std::unique(rows.begin(), rows.end(),
                    [](const StockRow &a, const StockRow &b) { return same(a.spbh, b.spbh); }),
        rows.end());
    QList<QVariantList> batch;
    QStringList all = codes;
    batch.reserve(rows.size());
    for (const StockRow &row : std::as_const(rows)) {
        batch.append(values(row));
        all << row.spbh;
    }
    const QList<qint64> inserted = RowSource::runBatch(server, insertSql(), {}, columns(), batch);
    QStringList created;
    for (qsizetype i = 0; i < inserted.size(); ++i)
        if (inserted.at(i) > 0)
            created << rows.at(i).spbh;
    if (server.dialect() != DbDialect::Postgres || all.isEmpty())
        return created;
    // The server sorts the codes as it compares them, without case.
    Statement lock(server, QStringLiteral("select spbh from dd_kcb where spbh=any(cast(:codes as "
                                          "citext[])) order by spbh for update"));
    lock.bind(0, arrayOf(all)).exec();
    return created;
}
