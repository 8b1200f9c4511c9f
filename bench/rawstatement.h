#pragma once

// A statement of a hand-written client, the baseline of the save benchmarks: prepared once on
// the connection through the C library itself (sqlite3_prepare / PQprepare), its values bound by
// position as C values, its rows read as the C library gives them.
#include "bench/rawdb.h"
#include "platform/db/preparedstatements.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RawDb {

// A value as the client holds it: none, a UTF-8 text, a number or an integer.
struct Value
{
    enum class Kind { Null, Text, Real, Integer };
    Value() = default;
    Value(const char *utf8) : kind(Kind::Text), text(utf8) {}
    Value(const QByteArray &utf8) : kind(Kind::Text), text(utf8.constData(), utf8.size()) {}
    Value(double number) : kind(Kind::Real), real(number) {}
    Value(int number) : kind(Kind::Integer), integer(number) {}
    Value(long long number) : kind(Kind::Integer), integer(number) {}

    Kind kind = Kind::Null;
    std::string_view text;
    double real = 0;
    long long integer = 0;
};

class Prepared
{
public:
    Prepared(const Connection &c, const QString &sql) : m_sqlite(sqlite(c)), m_pg(pg(c))
    {
        if (m_sqlite) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_sqlite, text.constData(), -1, &m_statement, nullptr) !=
                SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(m_sqlite));
            m_count = sqlite3_bind_parameter_count(m_statement);
            return;
        }
        static int serial = 0;
        QStringList order;
        const QByteArray text = PreparedStatements::postgresText(sql, &order).toUtf8();
        m_name = "bench_raw_" + QByteArray::number(++serial);
        m_count = static_cast<int>(order.size());
        check(PQprepare(m_pg, m_name.constData(), text.constData(), m_count, nullptr));
    }
    ~Prepared()
    {
        sqlite3_finalize(m_statement);
        PQclear(m_result);
        if (m_pg && PQstatus(m_pg) == CONNECTION_OK)
            PQclear(PQexec(m_pg, ("deallocate " + m_name).constData()));
    }
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;

    // Runs with the values of its parameters in their order of first appearance; true when a
    // row came.
    bool run(std::initializer_list<Value> values)
    {
        if (static_cast<int>(values.size()) != m_count)
            throw std::runtime_error("wrong number of values");
        if (m_sqlite) {
            sqlite3_reset(m_statement);
            bindSqlite(values);
            return next();
        }
        encode(values);
        PQclear(m_result);
        m_result = nullptr;
        m_result = check(PQexecPrepared(m_pg, m_name.constData(), m_count, m_pointers.data(),
                                        m_lengths.data(), nullptr, 0));
        m_row = 0;
        return PQntuples(m_result) > 0;
    }

    using Rows = std::vector<std::vector<Value>>;

    // Runs a change once for each row of values, on PostgreSQL all of them sent in one pipeline,
    // a round trip for each thousand, as the data layer's batch form does.
    void runAll(const Rows &rows) { runAll({{this, &rows}}); }

    // Several statements the same way, one after the other, in the same pipeline.
    static void runAll(std::initializer_list<std::pair<Prepared *, const Rows *>> batches)
    {
        const Prepared &first = *batches.begin()->first;
        if (first.m_sqlite) {
            for (const auto &[statement, rows] : batches)
                for (const std::vector<Value> &row : *rows) {
                    sqlite3_reset(statement->m_statement);
                    statement->bindSqlite(row);
                    statement->next();
                }
            return;
        }
        PGconn *db = first.m_pg;
        if (!PQenterPipelineMode(db))
            throw std::runtime_error(PQerrorMessage(db));
        std::string failure;
        const auto sync = [&] {
            if (!PQpipelineSync(db))
                throw std::runtime_error(PQerrorMessage(db));
            for (;;) {
                PGresult *result = PQgetResult(db);
                if (!result)
                    continue;
                const ExecStatusType status = PQresultStatus(result);
                if (status == PGRES_FATAL_ERROR && failure.empty())
                    failure = PQresultErrorMessage(result);
                PQclear(result);
                if (status == PGRES_PIPELINE_SYNC)
                    break;
            }
        };
        // Synced in the data layer's chunks, so neither side's buffers fill up unread.
        constexpr size_t Chunk = 1000;
        size_t unsynced = 0;
        for (const auto &[statement, rows] : batches)
            for (const std::vector<Value> &row : *rows) {
                statement->encode(row);
                if (!PQsendQueryPrepared(db, statement->m_name.constData(), statement->m_count,
                                         statement->m_pointers.data(), statement->m_lengths.data(),
                                         nullptr, 0))
                    throw std::runtime_error(PQerrorMessage(db));
                if (++unsynced == Chunk) {
                    sync();
                    unsynced = 0;
                }
            }
        if (unsynced > 0)
            sync();
        PQexitPipelineMode(db);
        if (!failure.empty())
            throw std::runtime_error(failure);
    }

    bool next()
    {
        if (m_sqlite) {
            const int rc = sqlite3_step(m_statement);
            if (rc == SQLITE_ROW)
                return true;
            if (rc != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(m_sqlite));
            return false;
        }
        return ++m_row < PQntuples(m_result);
    }

    // Lets go of a select whose rows were not all read.
    void finish()
    {
        if (m_sqlite)
            sqlite3_reset(m_statement);
    }

    // The current row's value of that column; an empty text or 0 for none.
    QByteArray text(int column) const
    {
        if (m_sqlite)
            return QByteArray(
                reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                sqlite3_column_bytes(m_statement, column));
        return QByteArray(PQgetvalue(m_result, m_row, column),
                          PQgetlength(m_result, m_row, column));
    }
    double real(int column) const
    {
        if (m_sqlite)
            return sqlite3_column_double(m_statement, column);
        const char *v = PQgetvalue(m_result, m_row, column);
        double d = 0;
        std::from_chars(v, v + PQgetlength(m_result, m_row, column), d);
        return d;
    }

    // The index of a column of the result, for a select *.
    int column(const char *name) const
    {
        if (m_pg)
            return PQfnumber(m_result, name);
        for (int c = 0, n = sqlite3_column_count(m_statement); c < n; ++c)
            if (std::string_view(sqlite3_column_name(m_statement, c)) == name)
                return c;
        return -1;
    }

private:
    template <class Values> void bindSqlite(const Values &values)
    {
        int i = 0;
        for (const Value &v : values) {
            ++i;
            switch (v.kind) {
            case Value::Kind::Null:
                sqlite3_bind_null(m_statement, i);
                break;
            case Value::Kind::Text:
                sqlite3_bind_text(m_statement, i, v.text.data(), static_cast<int>(v.text.size()),
                                  SQLITE_STATIC);
                break;
            case Value::Kind::Real:
                sqlite3_bind_double(m_statement, i, v.real);
                break;
            case Value::Kind::Integer:
                sqlite3_bind_int64(m_statement, i, v.integer);
                break;
            }
        }
    }

    template <class Values> void encode(const Values &values)
    {
        // Numbers written into a buffer of the statement, texts sent where they are.
        if (values.size() > m_pointers.size())
            throw std::runtime_error("too many values");
        m_pointers.fill(nullptr);
        m_digits.resize(values.size() * 32);
        int i = 0;
        for (const Value &v : values) {
            char *digits = m_digits.data() + i * 32;
            switch (v.kind) {
            case Value::Kind::Null:
                break;
            case Value::Kind::Text:
                m_pointers[i] = v.text.data();
                m_lengths[i] = static_cast<int>(v.text.size());
                break;
            case Value::Kind::Real:
            case Value::Kind::Integer: {
                const auto end = v.kind == Value::Kind::Real
                                     ? std::to_chars(digits, digits + 31, v.real).ptr
                                     : std::to_chars(digits, digits + 31, v.integer).ptr;
                *end = '\0';
                m_pointers[i] = digits;
                m_lengths[i] = static_cast<int>(end - digits);
                break;
            }
            }
            ++i;
        }
    }

    PGresult *check(PGresult *result) const
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string reason = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(reason);
        }
        return result;
    }

    sqlite3 *m_sqlite;
    PGconn *m_pg;
    sqlite3_stmt *m_statement = nullptr;
    QByteArray m_name;
    int m_count = 0;
    PGresult *m_result = nullptr;
    int m_row = 0;
    std::vector<char> m_digits;
    std::array<const char *, 64> m_pointers{};
    std::array<int, 64> m_lengths{};
};

// A server transaction as the service opens it: on SQLite one that takes the write lock first.
inline void execute(const Connection &c, const char *sql)
{
    if (sqlite3 *db = sqlite(c)) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    } else if (PGconn *db = pg(c)) {
        PGresult *result = PQexec(db, sql);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(db));
    }
}

inline void begin(const Connection &c)
{
    execute(c, sqlite(c) ? "begin immediate" : "begin");
}

inline void commit(const Connection &c)
{
    execute(c, "commit");
}

} // namespace RawDb
