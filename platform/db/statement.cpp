#include "statement.h"

#include "connection.h"
#include "dberror.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace {

// The prepared statements of one connection, dropped when it closes.
class StatementCache : public QObject
{
public:
    explicit StatementCache(Connection *connection) : QObject(connection)
    {
        setObjectName(QStringLiteral("statementCache"));
        connect(connection, &Connection::aboutToClose, this, [this] { m_queries.clear(); });
    }

    QSqlQuery *find(const QString &sql) const
    {
        const auto it = m_queries.constFind(sql);
        return it == m_queries.cend() ? nullptr : it->get();
    }
    QSqlQuery *add(const QString &sql, std::unique_ptr<QSqlQuery> query)
    {
        QSqlQuery *raw = query.get();
        m_queries.insert(sql, std::shared_ptr<QSqlQuery>(std::move(query)));
        return raw;
    }

private:
    QHash<QString, std::shared_ptr<QSqlQuery>> m_queries;
};

[[noreturn]] void fail(Connection &connection, const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    throw DbError(reason, !connection.isAlive());
}

} // namespace

Statement::Statement(Connection &connection, const QString &sql) : m_connection(connection)
{
    if (!connection.isConnected())
        throw DbError(QStringLiteral("数据库没有连接"), true);
    auto *cache = connection.findChild<StatementCache *>(QStringLiteral("statementCache"),
                                                         Qt::FindDirectChildrenOnly);
    if (!cache)
        cache = new StatementCache(&connection);
    m_query = cache->find(sql);
    if (m_query)
        return;
    // Results are taken whole: a row-by-row result would keep the connection busy until it
    // is read to the end, and the statements of a series interleave with other reads.
    auto query = std::make_unique<QSqlQuery>(connection.database());
    if (!query->prepare(sql))
        fail(connection, *query);
    m_query = cache->add(sql, std::move(query));
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    m_query->bindValue(QLatin1Char(':') + name, m_connection.toDb(value));
    return *this;
}

int Statement::exec()
{
    m_query->finish();
    if (!m_query->exec())
        fail(m_connection, *m_query);
    return m_query->isSelect() ? 0 : m_query->numRowsAffected();
}

bool Statement::next()
{
    return m_query->next();
}

QVariant Statement::value(const QString &column) const
{
    return m_query->value(column);
}

double Statement::number(const QString &column) const
{
    return m_query->value(column).toDouble();
}

QString Statement::text(const QString &column) const
{
    return m_query->value(column).toString();
}

QVariant Statement::scalar()
{
    exec();
    const QVariant value = m_query->next() ? m_query->value(0) : QVariant();
    m_query->finish();
    return value;
}
