#include "rowsource.h"

#include "connection.h"
#include "dberror.h"
#include "rowstore.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

QString errorText(const QSqlError &error)
{
    const QString reason = error.databaseText().trimmed();
    return reason.isEmpty() ? error.driverText().trimmed() : reason;
}

// "yyyy-MM-dd HH:mm:ss", the form in which date-times are stored on SQLite.
bool readDateTime(const char16_t *t, qsizetype length, QDate *date, QTime *time)
{
    if (length != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' ||
        t[16] != u':')
        return false;
    auto number = [t](int from, int digits, bool *ok) {
        int n = 0;
        for (int i = from; i < from + digits; ++i) {
            if (t[i] < u'0' || t[i] > u'9')
                *ok = false;
            n = n * 10 + (t[i] - u'0');
        }
        return n;
    };
    bool ok = true;
    *date = QDate(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    *time = QTime(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    return ok && date->isValid() && time->isValid();
}

class QueryRowSource : public RowSource
{
public:
    explicit QueryRowSource(std::unique_ptr<QSqlQuery> query)
        : m_query(std::move(query)), m_columns(m_query->record().count())
    {
    }

    QStringList columnNames() const override
    {
        QStringList names;
        const QSqlRecord record = m_query->record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }
    bool next() override { return m_query->next(); }
    void store(RowStore &store, int row) override
    {
        for (int c = 0; c < m_columns; ++c)
            store.set(row, c, m_query->value(c));
    }

private:
    std::unique_ptr<QSqlQuery> m_query;
    int m_columns;
};

class SqliteRowSource : public RowSource
{
public:
    SqliteRowSource(sqlite3 *db, const QString &sql, const QHash<QString, QVariant> &parameters,
                    const Connection &connection)
        : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &m_statement,
                               nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        const int count = sqlite3_bind_parameter_count(m_statement);
        for (int i = 1; i <= count; ++i) {
            const char *name = sqlite3_bind_parameter_name(m_statement, i);
            if (!name)
                continue;
            bind(i, connection.toDb(parameters.value(QString::fromUtf8(name + 1))));
        }
        m_columns = sqlite3_column_count(m_statement);
    }
    ~SqliteRowSource() override { sqlite3_finalize(m_statement); }

    QStringList columnNames() const override
    {
        QStringList names;
        for (int c = 0; c < m_columns; ++c)
            names << QString::fromUtf8(sqlite3_column_name(m_statement, c));
        return names;
    }

    bool next() override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    void store(RowStore &store, int row) override
    {
        for (int c = 0; c < m_columns; ++c) {
            switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER:
                store.setInteger(row, c, sqlite3_column_int64(m_statement, c));
                break;
            case SQLITE_FLOAT:
                store.setDouble(row, c, sqlite3_column_double(m_statement, c));
                break;
            case SQLITE_TEXT: {
                const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_statement, c));
                const qsizetype length = sqlite3_column_bytes16(m_statement, c) / 2;
                QDate date;
                QTime time;
                if (readDateTime(text, length, &date, &time))
                    store.setDateTime(row, c, date, time);
                else
                    store.setText(row, c, text, length);
                break;
            }
            case SQLITE_BLOB: {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, c));
                store.set(row, c, QByteArray(data, sqlite3_column_bytes(m_statement, c)));
                break;
            }
            default:
                break; // null: the row starts all null
            }
        }
    }

private:
    void bind(int index, const QVariant &value)
    {
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(m_statement, index, bytes.constData(),
                                       static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = value.toString();
                rc = sqlite3_bind_text16(m_statement, index, text.constData(),
                                         static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
};

sqlite3 *sqliteHandle(const Connection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

std::unique_ptr<RowSource> RowSource::open(Connection &connection, const QString &sql,
                                           const QHash<QString, QVariant> &parameters,
                                           bool forwardOnly)
{
    if (!connection.isConnected())
        throw DbError(QStringLiteral("数据库没有连接"), true);
    if (connection.dialect() == DbDialect::Sqlite) {
        if (sqlite3 *db = sqliteHandle(connection))
            return std::make_unique<SqliteRowSource>(db, sql, parameters, connection);
    }
    auto query = std::make_unique<QSqlQuery>(connection.database());
    query->setForwardOnly(forwardOnly);
    bool ok;
    // A statement without parameters runs as it stands: the server cannot prepare some.
    if (parameters.isEmpty()) {
        ok = query->exec(sql);
    } else {
        ok = query->prepare(sql);
        for (auto it = parameters.cbegin(); ok && it != parameters.cend(); ++it)
            query->bindValue(QLatin1Char(':') + it.key(), connection.toDb(it.value()));
        ok = ok && query->exec();
    }
    if (!ok)
        throw DbError(errorText(query->lastError()), !connection.isAlive());
    return std::make_unique<QueryRowSource>(std::move(query));
}
