/*
 * Runs a test's own statements on a given connection through a Dataset named fixture, binding
 * named parameters from a hash; selectValue and shownRow open the result, while execSql only
 * executes.
 */
#include "sql.h"

#include "platform/db/dataset.h"
#include "schema/schema.h"

namespace {

void prepare(Dataset &q, const QString &sql, const QVariantHash &params)
{
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParameter(it.key(), it.value());
}

} // namespace

void execSql(Connection &connection, const QString &sql, const QVariantHash &params)
{
    Dataset q(&connection, QStringLiteral("fixture"));
    prepare(q, sql, params);
    q.execute();
}

QVariant selectValue(Connection &connection, const QString &sql, const QVariantHash &params)
{
    Dataset q(&connection, QStringLiteral("fixture"));
    prepare(q, sql, params);
    q.open();
    // An empty result gives a null QVariant; otherwise the first column of the first row is
    // returned.
    return q.isEmpty() ? QVariant() : q.value(0);
}

ShownRow shownRow(Connection &connection, const QString &table, const QString &key,
                  const QVariant &value)
{
    Dataset q(&connection, QStringLiteral("fixture"));
    // The table and key are pasted into the text; only the value is bound.
    prepare(q, QStringLiteral("select * from %1 where %2= :key").arg(table, key),
            {{QStringLiteral("key"), value}});
    q.open();
    // With no row, the result holds only the key and its value.
    if (q.isEmpty())
        return ShownRow(table, {{key, value}}, {});
    return ShownRow::current(q, table, {key});
}

void execScript(Connection &connection, const QString &script)
{
    for (const QString &sql : Schema::translate(connection, script))
        execSql(connection, sql);
}
