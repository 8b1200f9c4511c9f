#include "rowsource.h"

#include "connection.h"
#include "dberror.h"
#include "preparedstatements.h"
#include "rowstore.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace {

QString sqlState(const PGresult *result)
{
    return QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
}

QString errorText(const QSqlError &error)
{
    const QString reason = error.databaseText().trimmed();
    return reason.isEmpty() ? error.driverText().trimmed() : reason;
}

// "yyyy-MM-dd[ HH:mm:ss[.fff...]]", anything after that (a time zone) ignored.
template <class Char> bool readDateTime(const Char *t, qsizetype length, QDate *date, QTime *time)
{
    bool ok = length >= 10 && t[4] == '-' && t[7] == '-';
    auto number = [t, &ok](qsizetype from, int digits) {
        int n = 0;
        for (qsizetype i = from; i < from + digits; ++i) {
            if (t[i] < '0' || t[i] > '9')
                ok = false;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    if (!ok)
        return false;
    *date = QDate(number(0, 4), number(5, 2), number(8, 2));
    *time = QTime(0, 0);
    if (length >= 19) {
        ok = ok && (t[10] == ' ' || t[10] == 'T') && t[13] == ':' && t[16] == ':';
        int msecs = 0;
        if (length > 20 && t[19] == '.')
            for (qsizetype i = 20, scale = 100; i < length && i < 23 && t[i] >= '0' && t[i] <= '9';
                 ++i, scale /= 10)
                msecs += static_cast<int>((t[i] - '0') * scale);
        if (ok)
            *time = QTime(number(11, 2), number(14, 2), number(17, 2), msecs);
    }
    return ok && date->isValid() && time->isValid();
}

class QueryRowSource : public RowSource
{
public:
    explicit QueryRowSource(std::unique_ptr<QSqlQuery> query)
        : m_query(std::move(query)), m_columns(m_query->record().count())
    {}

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
    qint64 rowsAffected() const override { return m_query->numRowsAffected(); }

private:
    std::unique_ptr<QSqlQuery> m_query;
    int m_columns;
};

class SqliteRowSource : public RowSource
{
public:
    SqliteRowSource(sqlite3 *db, std::shared_ptr<SqliteStatement> statement,
                    const QHash<QString, QVariant> &parameters, const Connection &connection)
        : m_db(db), m_prepared(std::move(statement)), m_statement(m_prepared->statement)
    {
        const QStringList &names = m_prepared->parameters;
        m_texts.reserve(static_cast<size_t>(names.size()));
        for (int i = 0; i < names.size(); ++i)
            if (!names.at(i).isEmpty())
                bind(i + 1, connection.toDb(parameters.value(names.at(i))));
        m_columns = sqlite3_column_count(m_statement);
    }
    ~SqliteRowSource() override
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    QStringList columnNames() const override
    {
        QStringList names;
        for (int c = 0; c < m_columns; ++c)
            names << QString::fromUtf8(sqlite3_column_name(m_statement, c));
        return names;
    }

    bool next() override
    {
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes64(m_db);
            return false;
        }
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), false,
                      QString::number(sqlite3_extended_errcode(m_db)));
    }

    qint64 rowsAffected() const override { return m_changes; }

    void store(RowStore &store, int row) override
    {
        RowStore::RowWriter numbers = store.rowWriter(row);
        for (int c = 0; c < m_columns; ++c) {
            // One call into the library per value: the connection is used by one thread only,
            // so the column's value may be read directly.
            sqlite3_value *value = sqlite3_column_value(m_statement, c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                numbers.setInteger(c, sqlite3_value_int64(value));
                break;
            case SQLITE_FLOAT:
                numbers.setDouble(c, sqlite3_value_double(value));
                break;
            case SQLITE_TEXT: {
                // The stored UTF-8, decoded once into the row store: SQLite's own UTF-16 form
                // costs a conversion and a copy of its own.
                const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
                const qsizetype length = sqlite3_value_bytes(value);
                QDate date;
                QTime time;
                // Date-times are stored as text in exactly this form.
                if (length == 19 && readDateTime(text, length, &date, &time))
                    store.setDateTime(row, c, date, time);
                else
                    store.setUtf8Text(row, c, text, length);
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
                // Bound as the file stores it and kept until the statement is reset: UTF-16
                // would be copied and converted by SQLite at every bind.
                m_texts.push_back(value.toString().toUtf8());
                const QByteArray &text = m_texts.back();
                rc = sqlite3_bind_text(m_statement, index, text.constData(),
                                       static_cast<int>(text.size()), SQLITE_STATIC);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), false,
                          QString::number(sqlite3_extended_errcode(m_db)));
    }

    sqlite3 *m_db;
    std::shared_ptr<SqliteStatement> m_prepared;
    sqlite3_stmt *m_statement;
    int m_columns = 0;
    bool m_done = false;
    qint64 m_changes = 0;
    std::vector<QByteArray> m_texts; // the bound texts, kept until the reset
};

// Parameter values in the server's text form (binary for blobs), as libpq takes them.
QByteArray parameterText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "t" : "f";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

struct PgParameters
{
    PgParameters(const QStringList &order, const QHash<QString, QVariant> &parameters,
                 const Connection &connection)
        : values(static_cast<size_t>(order.size())), pointers(values.size()),
          lengths(values.size()), formats(values.size())
    {
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant v =
                connection.toDb(parameters.value(order.at(static_cast<qsizetype>(i))));
            if (v.isNull())
                continue;
            formats[i] = v.typeId() == QMetaType::QByteArray ? 1 : 0;
            values[i] = parameterText(v);
            pointers[i] = values[i].constData();
            lengths[i] = static_cast<int>(values[i].size());
        }
    }
    int count() const { return static_cast<int>(values.size()); }

    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Reads the server's result straight from libpq: the driver's way builds a QVariant and a
// QString per value, which costs more than the rest of the fetch.
class PgRowSource : public RowSource
{
public:
    // How the statement reaches the server: prepared under a name of the session; unnamed,
    // with its parameters; or as plain text (no parameters: it may be anything the server
    // cannot prepare, or several statements).
    enum class Send { Prepared, Unnamed, Text };

    PgRowSource(PGconn *db, Send send, const QByteArray &statement, const QStringList &order,
                const QHash<QString, QVariant> &parameters, const Connection &connection,
                bool streamed)
        : m_db(db)
    {
        const PgParameters values(order, parameters, connection);
        int sent;
        if (send == Send::Prepared)
            sent = PQsendQueryPrepared(db, statement.constData(), values.count(),
                                       values.pointers.data(), values.lengths.data(),
                                       values.formats.data(), 0);
        else if (send == Send::Unnamed)
            sent = PQsendQueryParams(db, statement.constData(), values.count(), nullptr,
                                     values.pointers.data(), values.lengths.data(),
                                     values.formats.data(), 0);
        else
            sent = PQsendQuery(db, statement.constData());
        if (!sent)
            throw DbError(QString::fromUtf8(PQerrorMessage(db)).trimmed(),
                          PQstatus(db) != CONNECTION_OK);
        // A select read at once streams its rows, so that they are converted while the server
        // still sends; one read as it is shown keeps its whole result, because the connection
        // must stay free for other statements meanwhile.
        m_streaming = streamed && PQsetSingleRowMode(db);
        m_result = PQgetResult(db);
        if (PQresultStatus(m_result) == PGRES_SINGLE_TUPLE) {
            m_rows = 1;
        } else {
            m_streaming = false;
            takeLastResult();
            const ExecStatusType status = PQresultStatus(m_result);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                QString reason = QString::fromUtf8(PQresultErrorMessage(m_result)).trimmed();
                if (reason.isEmpty())
                    reason = QString::fromUtf8(PQerrorMessage(db)).trimmed();
                const QString code = sqlState(m_result);
                PQclear(m_result);
                m_result = nullptr;
                throw DbError(reason, PQstatus(db) != CONNECTION_OK, code);
            }
            m_rows = PQntuples(m_result);
        }
        m_columns = PQnfields(m_result);
        for (int c = 0; c < m_columns; ++c)
            m_types.push_back(PQftype(m_result, c));
    }
    ~PgRowSource() override
    {
        PQclear(m_result);
        finish();
    }

    QStringList columnNames() const override
    {
        QStringList names;
        for (int c = 0; c < m_columns; ++c)
            names << QString::fromUtf8(PQfname(m_result, c));
        return names;
    }

    bool next() override
    {
        if (++m_row < m_rows)
            return true;
        if (!m_streaming)
            return false;
        PQclear(m_result);
        m_result = PQgetResult(m_db);
        const ExecStatusType status = PQresultStatus(m_result);
        if (status == PGRES_SINGLE_TUPLE) {
            m_row = 0;
            m_rows = 1;
            return true;
        }
        m_streaming = false;
        m_rows = 0;
        const QString reason = QString::fromUtf8(PQresultErrorMessage(m_result)).trimmed();
        const QString code = sqlState(m_result);
        finish();
        if (status != PGRES_TUPLES_OK)
            throw DbError(reason, PQstatus(m_db) != CONNECTION_OK, code);
        return false;
    }

    void store(RowStore &store, int row) override
    {
        RowStore::RowWriter numbers = store.rowWriter(row);
        for (int c = 0; c < m_columns; ++c) {
            if (PQgetisnull(m_result, m_row, c))
                continue;
            const char *v = PQgetvalue(m_result, m_row, c);
            const int length = PQgetlength(m_result, m_row, c);
            switch (m_types[static_cast<size_t>(c)]) {
            case 16: // bool
                store.set(row, c, v[0] == 't');
                break;
            case 20:   // int8
            case 21:   // int2
            case 23:   // int4
            case 26: { // oid
                qint64 n = 0;
                std::from_chars(v, v + length, n);
                numbers.setInteger(c, n);
                break;
            }
            case 700:    // float4
            case 701:    // float8
            case 1700: { // numeric
                double d = 0;
                if (std::from_chars(v, v + length, d).ec != std::errc())
                    d = QByteArrayView(v, length).toDouble(); // NaN, Infinity
                numbers.setDouble(c, d);
                break;
            }
            case 1082:   // date
            case 1114:   // timestamp
            case 1184: { // timestamptz
                QDate date;
                QTime time;
                if (readDateTime(v, length, &date, &time))
                    store.setDateTime(row, c, date, time);
                break;
            }
            case 17: { // bytea
                size_t size = 0;
                unsigned char *bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &size);
                store.set(row, c,
                          QByteArray(reinterpret_cast<const char *>(bytes),
                                     static_cast<qsizetype>(size)));
                PQfreemem(bytes);
                break;
            }
            default:
                store.setUtf8Text(row, c, v, length);
            }
        }
    }

    qint64 rowsAffected() const override
    {
        return m_result ? QByteArrayView(PQcmdTuples(m_result)).toLongLong() : 0;
    }

private:
    // Keeps the result of the last statement of the text, or the first that failed.
    void takeLastResult()
    {
        while (PGresult *rest = PQgetResult(m_db)) {
            const ExecStatusType status = PQresultStatus(m_result);
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
                PQclear(m_result);
                m_result = rest;
            } else {
                PQclear(rest);
            }
        }
    }

    // Reads what is left of the statement's results, so the connection is free again; rows
    // not read are dropped.
    void finish()
    {
        while (PGresult *rest = PQgetResult(m_db))
            PQclear(rest);
    }

    PGconn *m_db;
    PGresult *m_result = nullptr;
    bool m_streaming = false;
    int m_rows = 0;
    int m_row = -1;
    int m_columns = 0;
    std::vector<Oid> m_types;
};

std::unique_ptr<RowSource> start(Connection &connection, const QString &sql,
                                 const QHash<QString, QVariant> &parameters, bool forwardOnly,
                                 bool prepared)
{
    if (!connection.isConnected())
        throw DbError(QStringLiteral("数据库没有连接"), true);
    if (sqlite3 *db = connection.sqliteHandle())
        return std::make_unique<SqliteRowSource>(db, connection.statements().sqlite(db, sql),
                                                 parameters, connection);
    if (PGconn *db = connection.pgHandle()) {
        using Send = PgRowSource::Send;
        if (prepared && parameters.isEmpty())
            return std::make_unique<PgRowSource>(db, Send::Text, sql.toUtf8(), QStringList(),
                                                 parameters, connection, false);
        if (prepared) {
            const PgStatement &statement = connection.statements().pg(db, sql);
            return std::make_unique<PgRowSource>(db, Send::Prepared, statement.name,
                                                 statement.parameters, parameters, connection,
                                                 false);
        }
        // A select is not kept prepared: the columns of "select *" change with the table.
        QStringList order;
        const QByteArray text = PreparedStatements::numberPlaceholders(sql, &order).toUtf8();
        return std::make_unique<PgRowSource>(db, Send::Unnamed, text, order, parameters, connection,
                                             forwardOnly);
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
        throw DbError(errorText(query->lastError()), !connection.isAlive(),
                      query->lastError().nativeErrorCode());
    return std::make_unique<QueryRowSource>(std::move(query));
}

} // namespace

std::unique_ptr<RowSource> RowSource::open(Connection &connection, const QString &sql,
                                           const QHash<QString, QVariant> &parameters,
                                           bool forwardOnly)
{
    return start(connection, sql, parameters, forwardOnly, false);
}

std::unique_ptr<RowSource> RowSource::run(Connection &connection, const QString &sql,
                                          const QHash<QString, QVariant> &parameters)
{
    return start(connection, sql, parameters, false, true);
}

namespace {

// Results of a pipeline up to its sync: the rows each statement affected, and the first error.
void readPipeline(PGconn *db, QList<qint64> *counts, QString *error)
{
    int nulls = 0; // one null ends each statement's results; two in a row, nothing is left
    while (nulls < 2) {
        PGresult *result = PQgetResult(db);
        if (!result) {
            ++nulls;
            continue;
        }
        nulls = 0;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            counts->append(QByteArrayView(PQcmdTuples(result)).toLongLong());
        else if (status != PGRES_PIPELINE_SYNC && status != PGRES_PIPELINE_ABORTED &&
                 error->isEmpty())
            *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (status == PGRES_PIPELINE_SYNC)
            return;
    }
}

// Statements sent before their results are read; more at once could fill both sides' buffers.
constexpr qsizetype PipelineChunk = 1000;

} // namespace

QList<qint64> RowSource::runBatch(Connection &connection, const QString &sql,
                                  const QList<QHash<QString, QVariant>> &runs)
{
    QList<qint64> counts;
    PGconn *db = connection.pgHandle();
    if (!db) {
        for (const QHash<QString, QVariant> &parameters : runs) {
            auto statement = run(connection, sql, parameters);
            while (statement->next()) {
            }
            counts << statement->rowsAffected();
        }
        return counts;
    }
    if (runs.isEmpty())
        return counts;
    const PgStatement &statement = connection.statements().pg(db, sql);
    QString error;
    if (!PQenterPipelineMode(db))
        error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
    for (qsizetype first = 0; error.isEmpty() && first < runs.size(); first += PipelineChunk) {
        const qsizetype end = std::min(runs.size(), first + PipelineChunk);
        for (qsizetype i = first; i < end && error.isEmpty(); ++i) {
            const PgParameters values(statement.parameters, runs.at(i), connection);
            if (!PQsendQueryPrepared(db, statement.name.constData(), values.count(),
                                     values.pointers.data(), values.lengths.data(),
                                     values.formats.data(), 0))
                error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
        }
        if (!PQpipelineSync(db) && error.isEmpty())
            error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
        readPipeline(db, &counts, &error);
    }
    PQexitPipelineMode(db);
    if (error.isEmpty() && counts.size() != runs.size())
        error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
    if (!error.isEmpty())
        throw DbError(error, PQstatus(db) != CONNECTION_OK);
    return counts;
}
