/*
 * Builds a ShownRow from a Dataset's current row and checks it against the database before a
 * delete. current() copies the key and the shown values out of the list. isStored() first locks
 * the row by its key with an update that changes nothing, then reads the shown columns back and
 * compares each with same(). remove() runs that check and the delete inside one Transaction, so
 * the delete happens only after the check has passed. keyCondition() and bindKey() must agree:
 * each key column becomes the parameter ":k_" plus the column name.
 */
#include "shownrow.h"

#include "connection.h"
#include "dataset.h"
#include "statement.h"
#include "valuetext.h"

namespace {

// Both values are read by the same reader, so a row that did not change reads alike; a value
// the window holds in another type (text typed for a number) counts as the same by its text. A
// null text and an empty one are one for the operator.
bool same(const QVariant &shown, const QVariant &stored)
{
    // When either side is null, the two match only if both read as empty text. A null beside a
    // stored empty string matches, but a null beside a stored 0 does not, because ValueText::of
    // gives "0" for it.
    if (shown.isNull() || stored.isNull())
        return ValueText::of(shown).isEmpty() && ValueText::of(stored).isEmpty();
    // Variant equality is tried first, and the texts decide otherwise. A shown QString "12"
    // therefore matches a stored double 12, whose text is also "12".
    return QVariant::compare(shown, stored) == QPartialOrdering::Equivalent ||
           ValueText::of(shown) == ValueText::of(stored);
}

} // namespace

ShownRow::ShownRow(const QString &table, const QVariantHash &key, const QVariantHash &values)
    : m_table(table), m_key(key), m_values(values)
{}

ShownRow ShownRow::current(const Dataset &list, const QString &table, const QStringList &key,
                           const QStringList &columns)
{
    const auto valueOf = [&list](const QString &column) {
        return list.value(list.fieldIndex(column));
    };
    QVariantHash keyValues;
    for (const QString &column : key)
        keyValues.insert(column, valueOf(column));
    QVariantHash values;
    // When no columns are named, every data field of the list is taken, by position.
    if (columns.isEmpty()) {
        for (int c = 0; c < list.dataFieldCount(); ++c)
            values.insert(list.fieldName(c), list.value(c));
    } else {
        for (const QString &column : columns)
            values.insert(column, valueOf(column));
    }
    return ShownRow(table, keyValues, values);
}

QString ShownRow::staleMessage()
{
    return QStringLiteral("记录已被其他用户修改或删除，请重新打开！");
}

QVariant ShownRow::value(const QString &column) const
{
    // A key column takes precedence over a value of the same name.
    return m_key.contains(column) ? m_key.value(column) : m_values.value(column);
}

QString ShownRow::keyCondition() const
{
    QStringList where;
    // Each key column becomes "column= :k_column", and these are joined by "and" in the hash's
    // order. Key {spbh, ckbh} gives "spbh= :k_spbh and ckbh= :k_ckbh". Column and table names go
    // into the text unquoted.
    for (auto it = m_key.cbegin(); it != m_key.cend(); ++it)
        where << QStringLiteral("%1= :k_%1").arg(it.key());
    return where.join(QStringLiteral(" and "));
}

Statement &ShownRow::bindKey(Statement &statement) const
{
    for (auto it = m_key.cbegin(); it != m_key.cend(); ++it)
        statement.bind(QStringLiteral("k_") + it.key(), it.value());
    return statement;
}

bool ShownRow::isStored(Connection &connection) const
{
    // The key must hold at least one column. Any key column will do here, since setting it to
    // itself changes nothing but still locks the row.
    const QString column = m_key.cbegin().key();
    Statement lock(
        connection,
        QStringLiteral("update %1 set %2=%2 where %3").arg(m_table, column, keyCondition()));
    // An update that affects no row means the key no longer names a stored row.
    if (bindKey(lock).exec() == 0)
        return false;
    // With no values to compare, the lock alone decides.
    if (m_values.isEmpty())
        return true;
    Statement read(connection, QStringLiteral("select %1 from %2 where %3")
                                   .arg(QStringList(m_values.keys()).join(QLatin1Char(',')),
                                        m_table, keyCondition()));
    bindKey(read).exec();
    if (!read.next())
        return false;
    // One differing value is enough to report the row as changed.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (!same(it.value(), read.value(it.key())))
            return false;
    return true;
}

bool ShownRow::remove(Connection &connection) const
{
    // The check and the delete share one transaction, so the lock that isStored() takes holds
    // until the delete. On the false path nothing is committed.
    Transaction transaction(connection);
    if (!isStored(connection))
        return false;
    Statement remove(connection,
                     QStringLiteral("delete from %1 where %2").arg(m_table, keyCondition()));
    bindKey(remove).exec();
    transaction.commit();
    return true;
}
