#include "rowsource.h"

#include "connection.h"
#include "dberror.h"
#include "preparedstatements.h"
#include "rowstore.h"
#include "sqlitetypes.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

// A statement without parameters, sent as text: it may be anything the server cannot prepare.
QByteArray plainPgText(const QString &sql)
{
    QStringList none;
    return PreparedStatements::postgresText(sql, &none).toUtf8();
}

QString sqlState(const PGresult *result)
{
    return QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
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

// A number as the server writes it, "-123.4500" say: its digits as a whole number, how many of
// them follow the point, and its sign. False for more than fifteen digits, beyond which a
// double may not hold the whole number, and for anything else (an exponent, NaN), which is left
// to the general readers.
struct PlainNumber
{
    uint64_t digits = 0;
    int fraction = 0;
    bool negative = false;
};

// The value ends at its closing null, as libpq ends every value.
inline bool readPlainNumber(const char *p, PlainNumber *number)
{
    number->negative = *p == '-';
    const char *const first = p + (number->negative ? 1 : 0);
    p = first;
    uint64_t digits = 0;
    // Digits past the nineteenth wrap around; such a number is refused below.
    const auto readDigits = [&p, &digits] {
        for (unsigned digit; (digit = static_cast<unsigned>(*p - '0')) < 10; ++p)
            digits = digits * 10 + digit;
    };
    readDigits();
    const char *const point = *p == '.' ? p : nullptr;
    if (point) {
        ++p;
        readDigits();
    }
    const auto count = (p - first) - (point ? 1 : 0);
    number->digits = digits;
    number->fraction = point ? static_cast<int>(p - point - 1) : 0;
    return *p == '\0' && count > 0 && count <= 15;
}

qint64 readInteger(const char *v)
{
    PlainNumber plain;
    if (readPlainNumber(v, &plain) && plain.fraction == 0) {
        const auto n = static_cast<qint64>(plain.digits);
        return plain.negative ? -n : n;
    }
    qint64 n = 0;
    std::from_chars(v, v + std::strlen(v), n);
    return n;
}

// A whole number and a power of ten that are both exact make, by one division, the double
// nearest the decimal, as the general reader finds it at several times the cost.
double readNumber(const char *v)
{
    // Up to fifteen digits may follow the point (".123456789012345").
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    PlainNumber plain;
    if (readPlainNumber(v, &plain)) {
        const double magnitude = static_cast<double>(plain.digits) / Powers[plain.fraction];
        return plain.negative ? -magnitude : magnitude;
    }
    const qsizetype length = qsizetype(std::strlen(v));
    double d = 0;
    if (std::from_chars(v, v + length, d).ec != std::errc())
        d = QByteArrayView(v, length).toDouble(); // NaN, Infinity
    return d;
}

class SqliteRowSource final : public RowSource
{
public:
    // The values are given in the order of their names; they stay bound until the row source
    // ends, so they must outlive it.
    SqliteRowSource(sqlite3 *db, std::shared_ptr<SqliteStatement> statement,
                    const QStringList &names, const ParameterValues &values)
        : m_db(db), m_prepared(std::move(statement)), m_statement(m_prepared->statement)
    {
        const QStringList &parameters = m_prepared->parameters;
        if (&names == &parameters) {
            for (qsizetype i = 0; i < parameters.size(); ++i)
                if (!parameters.at(i).isEmpty())
                    bind(static_cast<int>(i + 1), values.at(i));
        } else {
            const std::vector<qsizetype> &mapping = mapNames(names);
            for (size_t i = 0; i < mapping.size(); ++i)
                if (mapping[i] >= 0)
                    bind(static_cast<int>(i + 1), values.at(mapping[i]));
        }
        m_columns = sqlite3_column_count(m_statement);
        m_kinds.reserve(static_cast<size_t>(m_columns));
        for (int c = 0; c < m_columns; ++c)
            m_kinds.push_back(columnKind(sqlite3_column_decltype(m_statement, c)));
    }
    ~SqliteRowSource() override
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    // Runs the statement again with the values at these positions (counted from 0, in the
    // order of the statement's parameters) bound anew; the others stay as they were bound.
    void runAgain(const std::vector<qsizetype> &positions, const ParameterValues &values)
    {
        sqlite3_reset(m_statement);
        m_done = false;
        m_changes = 0;
        for (const qsizetype i : positions) {
            const ParameterValues::Value &value = values.at(i);
            if (value.kind == ParameterValues::Kind::Null)
                check(sqlite3_bind_null(m_statement, static_cast<int>(i + 1)));
            else
                bind(static_cast<int>(i + 1), value);
        }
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
        const int count = storedCount(m_columns);
        for (int k = 0; k < count; ++k) {
            const int c = storedColumn(k);
            // One call into the library per value: the connection is used by one thread only,
            // so the column's value may be read directly.
            sqlite3_value *value = sqlite3_column_value(m_statement, c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                numbers.setInteger(k, sqlite3_value_int64(value));
                break;
            case SQLITE_FLOAT:
                numbers.setDouble(k, sqlite3_value_double(value));
                break;
            case SQLITE_TEXT: {
                // The stored UTF-8, decoded once into the row store: SQLite's own UTF-16 form
                // costs a conversion and a copy of its own.
                const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
                const qsizetype length = sqlite3_value_bytes(value);
                QDate date;
                QTime time;
                // Date-times are stored as text in exactly this form; a text column gives back
                // its text whatever its shape.
                if (m_kinds[static_cast<size_t>(c)] != ColumnKind::Text && length == 19 &&
                    readDateTime(text, length, &date, &time))
                    store.setDateTime(row, k, date, time);
                else
                    store.setUtf8Text(row, k, text, length);
                break;
            }
            case SQLITE_BLOB: {
                const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, c));
                store.set(row, k, QByteArray(data, sqlite3_column_bytes(m_statement, c)));
                break;
            }
            default:
                break; // null: the row starts all null
            }
        }
    }

private:
    // A column of a table is read by its declared type. A computed value (max(drq), say) has
    // none: a date-time among them comes in the stored form.
    enum class ColumnKind { Text, DateTime, Computed };
    static ColumnKind columnKind(const char *declared)
    {
        if (!declared)
            return ColumnKind::Computed;
        return qstricmp(declared, SqliteDateTimeType) == 0 ? ColumnKind::DateTime
                                                           : ColumnKind::Text;
    }

    // Where each parameter's value stands among `names`; -1 for none.
    const std::vector<qsizetype> &mapNames(const QStringList &names)
    {
        SqliteStatement &prepared = *m_prepared;
        // A copy of the list shares its data, so a list met before is known by its data.
        if (!names.isEmpty() && names.constData() == prepared.mappedNames.constData() &&
            names.size() == prepared.mappedNames.size())
            return prepared.mapping;
        const QStringList &parameters = prepared.parameters;
        prepared.mapping.assign(static_cast<size_t>(parameters.size()), -1);
        for (qsizetype i = 0; i < parameters.size(); ++i) {
            const QString &name = parameters.at(i);
            if (name.isEmpty())
                continue;
            // Named alike in the same order, unless the text holds names SQLite reads
            // differently (in a comment, say).
            prepared.mapping[static_cast<size_t>(i)] =
                i < names.size() && names.at(i) == name ? i : names.indexOf(name);
        }
        prepared.mappedNames = names;
        return prepared.mapping;
    }

    void bind(int index, const ParameterValues::Value &value)
    {
        int rc = SQLITE_OK;
        switch (value.kind) {
        case ParameterValues::Kind::Null:
            break; // unbound parameters are null
        case ParameterValues::Kind::Integer:
            rc = sqlite3_bind_int64(m_statement, index, value.integer);
            break;
        case ParameterValues::Kind::Double:
            rc = sqlite3_bind_double(m_statement, index, value.number);
            break;
        case ParameterValues::Kind::Text:
            rc = sqlite3_bind_text(m_statement, index, value.bytes.constData(),
                                   static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            break;
        case ParameterValues::Kind::Blob:
            rc = sqlite3_bind_blob(m_statement, index, value.bytes.constData(),
                                   static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            break;
        }
        check(rc);
    }

    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), false,
                          QString::number(sqlite3_extended_errcode(m_db)));
    }

    sqlite3 *m_db;
    std::shared_ptr<SqliteStatement> m_prepared;
    sqlite3_stmt *m_statement;
    int m_columns = 0;
    std::vector<ColumnKind> m_kinds;
    bool m_done = false;
    qint64 m_changes = 0;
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

    // The values are in the order of the statement's $1, $2, ...
    PgRowSource(PGconn *db, Send send, const QByteArray &statement, const ParameterValues &values,
                bool streamed, bool receiveNow = true)
        : m_db(db), m_streaming(streamed)
    {
        const int count = static_cast<int>(values.size());
        int sent;
        if (send == Send::Prepared)
            sent = PQsendQueryPrepared(db, statement.constData(), count, values.pgValues(),
                                       values.pgLengths(), values.pgFormats(), 0);
        else if (send == Send::Unnamed)
            sent = PQsendQueryParams(db, statement.constData(), count, nullptr, values.pgValues(),
                                     values.pgLengths(), values.pgFormats(), 0);
        else
            sent = PQsendQuery(db, statement.constData());
        if (!sent)
            throw DbError(QString::fromUtf8(PQerrorMessage(db)).trimmed(),
                          PQstatus(db) != CONNECTION_OK);
        if (receiveNow)
            receive();
    }
    ~PgRowSource() override
    {
        PQclear(m_result);
        finish();
    }

    void receive() override
    {
        if (m_received)
            return;
        m_received = true;
        PGconn *db = m_db;
        // A select read at once streams its rows, so that they are converted while the server
        // still sends; one read as it is shown keeps its whole result, because the connection
        // must stay free for other statements meanwhile.
        m_streaming = m_streaming && PQsetSingleRowMode(db);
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
        const int count = storedCount(m_columns);
        for (int k = 0; k < count; ++k) {
            const int c = storedColumn(k);
            // Only an empty value may be a null; numbers are read up to their closing null,
            // without asking for their length.
            const char *v = PQgetvalue(m_result, m_row, c);
            if (*v == '\0' && PQgetisnull(m_result, m_row, c))
                continue;
            switch (m_types[static_cast<size_t>(c)]) {
            case 16: // bool
                store.set(row, k, v[0] == 't');
                break;
            case 20: // int8
            case 21: // int2
            case 23: // int4
            case 26: // oid
                numbers.setInteger(k, readInteger(v));
                break;
            case 700:  // float4
            case 701:  // float8
            case 1700: // numeric
                numbers.setDouble(k, readNumber(v));
                break;
            case 1082:   // date
            case 1114:   // timestamp
            case 1184: { // timestamptz
                QDate date;
                QTime time;
                if (readDateTime(v, PQgetlength(m_result, m_row, c), &date, &time))
                    store.setDateTime(row, k, date, time);
                break;
            }
            case 17: { // bytea
                size_t size = 0;
                unsigned char *bytes =
                    PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &size);
                store.set(row, k,
                          QByteArray(reinterpret_cast<const char *>(bytes),
                                     static_cast<qsizetype>(size)));
                PQfreemem(bytes);
                break;
            }
            default:
                store.setUtf8Text(row, k, v, PQgetlength(m_result, m_row, c));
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
    bool m_streaming;
    bool m_received = false;
    int m_rows = 0;
    int m_row = -1;
    int m_columns = 0;
    std::vector<Oid> m_types;
};

PreparedStatements &openStatements(Connection &connection, const QString &sql)
{
    if (!connection.reopenIfBroken())
        throw DbError(QStringLiteral("数据库没有连接"), true);
    connection.observe(sql);
    return connection.statements();
}

// A statement that writes outside a transaction commits as it runs: a connection lost on it
// leaves its outcome unknown, as one lost during a commit does.
bool commitsAlone(const Connection &connection, const QString &sql)
{
    return !connection.inTransaction() &&
           !sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

template <class Run> auto marked(const Connection &connection, const QString &sql, Run run)
{
    try {
        return run();
    } catch (DbError &error) {
        if (commitsAlone(connection, sql))
            error.setOutcomeUnknown();
        throw;
    }
}

// Reads a statement's rows to their end; the rows it affected.
template <class Source> qint64 runOut(Source &source)
{
    while (source.next()) {
    }
    return source.rowsAffected();
}

std::unique_ptr<RowSource> start(Connection &connection, const QString &sql,
                                 const ParameterList &parameters, bool forwardOnly, bool prepared)
{
    PreparedStatements &statements = openStatements(connection, sql);
    if (sqlite3 *db = statements.sqliteDb()) {
        std::shared_ptr<SqliteStatement> statement = statements.sqlite(sql);
        statement->values.setAll(statement->parameters, parameters);
        const QStringList &names = statement->parameters;
        const ParameterValues &values = statement->values;
        return std::make_unique<SqliteRowSource>(db, std::move(statement), names, values);
    }
    using Send = PgRowSource::Send;
    PGconn *db = statements.pgDb();
    ParameterValues values(DbDialect::Postgres);
    // A statement without parameters runs as it stands: the server cannot prepare some.
    if (prepared && parameters.isEmpty())
        return std::make_unique<PgRowSource>(db, Send::Text, plainPgText(sql), values, false);
    if (prepared) {
        PgStatement &statement = statements.pg(sql);
        statement.values.setAll(statement.parameters, parameters);
        return std::make_unique<PgRowSource>(db, Send::Prepared, statement.name, statement.values,
                                             false);
    }
    // A select is not kept prepared: the columns of "select *" change with the table.
    QStringList order;
    const QByteArray text = PreparedStatements::postgresText(sql, &order).toUtf8();
    values.setAll(order, parameters);
    return std::make_unique<PgRowSource>(db, Send::Unnamed, text, values, forwardOnly);
}

} // namespace

std::unique_ptr<RowSource> RowSource::open(Connection &connection, const QString &sql,
                                           const ParameterList &parameters, bool forwardOnly)
{
    return start(connection, sql, parameters, forwardOnly, false);
}

std::unique_ptr<RowSource> RowSource::run(Connection &connection, const QString &sql,
                                          const ParameterList &parameters)
{
    return marked(connection, sql, [&] { return start(connection, sql, parameters, false, true); });
}

qint64 RowSource::execute(Connection &connection, const QString &sql,
                          const ParameterList &parameters)
{
    PreparedStatements &statements = openStatements(connection, sql);
    if (sqlite3 *db = statements.sqliteDb()) {
        // On the stack: a statement run again and again allocates nothing for its run.
        const std::shared_ptr<SqliteStatement> statement = statements.sqlite(sql);
        statement->values.setAll(statement->parameters, parameters);
        SqliteRowSource source(db, statement, statement->parameters, statement->values);
        return runOut(source);
    }
    return marked(connection, sql,
                  [&] { return runOut(*start(connection, sql, parameters, false, true)); });
}

namespace {

std::unique_ptr<RowSource> runPg(PreparedStatements &statements, const QString &sql,
                                 const QStringList &names, const ParameterValues &values,
                                 bool receiveNow)
{
    using Send = PgRowSource::Send;
    if (names.isEmpty())
        return std::make_unique<PgRowSource>(statements.pgDb(), Send::Text, plainPgText(sql),
                                             values, false, receiveNow);
    const PgStatement &statement = statements.pg(sql);
    Q_ASSERT(statement.parameters == names);
    return std::make_unique<PgRowSource>(statements.pgDb(), Send::Prepared, statement.name, values,
                                         false, receiveNow);
}

} // namespace

std::unique_ptr<RowSource> RowSource::run(Connection &connection, const QString &sql,
                                          const QStringList &names, const ParameterValues &values)
{
    PreparedStatements &statements = openStatements(connection, sql);
    if (sqlite3 *db = statements.sqliteDb())
        return std::make_unique<SqliteRowSource>(db, statements.sqlite(sql), names, values);
    return marked(connection, sql, [&] { return runPg(statements, sql, names, values, true); });
}

std::unique_ptr<RowSource> RowSource::send(Connection &connection, const QString &sql,
                                           const QStringList &names, const ParameterValues &values)
{
    PreparedStatements &statements = openStatements(connection, sql);
    if (statements.sqliteDb())
        return nullptr;
    return runPg(statements, sql, names, values, false);
}

namespace {

// Results of a pipeline up to its sync: the rows each statement affected, and the first error
// with its code, so that a conflict met in a batch starts its transaction again as any other.
void readPipeline(PGconn *db, QList<qint64> *counts, QString *error, QString *code)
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
                 error->isEmpty()) {
            *error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            *code = sqlState(result);
        }
        PQclear(result);
        if (status == PGRES_PIPELINE_SYNC)
            return;
    }
}

// Statements sent before their results are read; more at once could fill both sides' buffers.
constexpr qsizetype PipelineChunk = 1000;

// Where each parameter of a batch's statement takes its value from: a column of the rows, or
// failing that the shared value (null when there is none).
struct BatchSource
{
    qsizetype column;
    const QVariant *shared;
};

std::vector<BatchSource> batchSources(const QStringList &parameters, const QStringList &columns,
                                      const ParameterList &shared)
{
    std::vector<BatchSource> sources;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QVariant *value = shared.find(parameters.at(i), i);
        sources.push_back(
            {columns.indexOf(parameters.at(i)), value ? value : &ParameterList::none()});
    }
    return sources;
}

// The shared values, converted once for all the runs of a batch.
void setShared(ParameterValues &values, const std::vector<BatchSource> &sources)
{
    values.resize(static_cast<qsizetype>(sources.size()));
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].column < 0)
            values.set(static_cast<qsizetype>(i), *sources[i].shared);
}

void setRun(ParameterValues &values, const std::vector<BatchSource> &sources,
            const QVariantList &row)
{
    for (size_t i = 0; i < sources.size(); ++i) {
        const BatchSource &from = sources[i];
        if (from.column >= 0)
            values.set(static_cast<qsizetype>(i),
                       from.column < row.size() ? row.at(from.column) : *from.shared);
    }
}

} // namespace

QList<qint64> RowSource::runBatch(Connection &connection, const QString &sql,
                                  const ParameterList &shared, const QStringList &names,
                                  const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return {};
    return runBatches(connection, {{sql, shared, names, rows}}).constFirst();
}

QList<QList<qint64>> RowSource::runBatches(Connection &connection, const QList<Batch> &batches)
{
    QList<QList<qint64>> counts(batches.size());
    qsizetype runs = 0;
    bool alone = false;
    QStringList texts; // of the batches that run
    for (const Batch &batch : batches) {
        if (batch.rows.isEmpty())
            continue;
        openStatements(connection, batch.sql);
        texts << batch.sql;
        runs += batch.rows.size();
        alone = alone || commitsAlone(connection, batch.sql);
    }
    if (runs == 0)
        return counts;
    PreparedStatements &statements = connection.statements();
    if (sqlite3 *sqliteDb = statements.sqliteDb()) {
        for (qsizetype b = 0; b < batches.size(); ++b) {
            const Batch &batch = batches.at(b);
            if (batch.rows.isEmpty())
                continue;
            // Each run's values go straight into the statement's own, bound from there: the
            // shared ones once for all runs, a row's own anew for each.
            const std::shared_ptr<SqliteStatement> statement = statements.sqlite(batch.sql);
            const auto sources = batchSources(statement->parameters, batch.names, batch.shared);
            setShared(statement->values, sources);
            std::vector<qsizetype> own;
            for (size_t i = 0; i < sources.size(); ++i)
                if (sources[i].column >= 0)
                    own.push_back(static_cast<qsizetype>(i));
            std::optional<SqliteRowSource> source;
            for (const QVariantList &row : batch.rows) {
                setRun(statement->values, sources, row);
                if (source)
                    source->runAgain(own, statement->values);
                else
                    source.emplace(sqliteDb, statement, statement->parameters, statement->values);
                counts[b] << runOut(*source);
            }
        }
        return counts;
    }
    PGconn *db = statements.pgDb();
    // Every statement prepared before any is sent, as none may be once the pipeline has begun,
    // and with room made for them all first, so that preparing one lets none of the others go.
    statements.makeRoomFor(texts);
    struct Sent
    {
        QByteArray name;
        std::vector<BatchSource> sources;
        ParameterValues values{DbDialect::Postgres};
    };
    std::vector<Sent> sent(static_cast<size_t>(batches.size()));
    for (qsizetype b = 0; b < batches.size(); ++b) {
        const Batch &batch = batches.at(b);
        if (batch.rows.isEmpty())
            continue;
        const PgStatement &statement = statements.pg(batch.sql);
        Sent &to = sent[static_cast<size_t>(b)];
        to.name = statement.name;
        to.sources = batchSources(statement.parameters, batch.names, batch.shared);
        setShared(to.values, to.sources);
    }
    QString error, code;
    QList<qint64> all;
    qsizetype unsynced = 0;
    bool sendFailed = false;
    const auto sync = [&] {
        if (!PQpipelineSync(db) && error.isEmpty())
            error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
        readPipeline(db, &all, &error, &code);
        unsynced = 0;
    };
    if (!PQenterPipelineMode(db))
        error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
    for (qsizetype b = 0; b < batches.size() && error.isEmpty(); ++b) {
        Sent &to = sent[static_cast<size_t>(b)];
        for (const QVariantList &row : batches.at(b).rows) {
            setRun(to.values, to.sources, row);
            if (!PQsendQueryPrepared(db, to.name.constData(), static_cast<int>(to.values.size()),
                                     to.values.pgValues(), to.values.pgLengths(),
                                     to.values.pgFormats(), 0)) {
                error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
                sendFailed = true;
                break;
            }
            if (++unsynced == PipelineChunk) {
                sync();
                if (!error.isEmpty())
                    break;
            }
        }
    }
    if (unsynced > 0 || sendFailed)
        sync();
    PQexitPipelineMode(db);
    if (error.isEmpty() && all.size() != runs)
        error = QString::fromUtf8(PQerrorMessage(db)).trimmed();
    if (!error.isEmpty()) {
        DbError failure(error, PQstatus(db) != CONNECTION_OK, code);
        if (alone)
            failure.setOutcomeUnknown();
        throw failure;
    }
    qsizetype next = 0;
    for (qsizetype b = 0; b < batches.size(); ++b) {
        const qsizetype size = batches.at(b).rows.size();
        counts[b] = all.mid(next, size);
        next += size;
    }
    return counts;
}
