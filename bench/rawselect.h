#pragma once

// A list window's statement through the C library itself, the baseline of the list benchmarks:
// named parameters (":name") bound as text, every value of every row read once. On SQLite it is
// prepared once and stepped; on PostgreSQL it goes with its values and is planned for them, as
// the data layer sends a list's select.
#include "bench/rawdb.h"
#include "platform/db/preparedstatements.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <stdexcept>

namespace RawDb {

class Select
{
public:
    Select(const Connection &c, const QString &sql) : m_sqlite(sqlite(c)), m_pg(pg(c))
    {
        if (m_sqlite) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_sqlite, text.constData(), -1, &m_statement, nullptr) !=
                SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(m_sqlite));
        } else {
            m_text = PreparedStatements::postgresText(sql, &m_order).toUtf8();
        }
    }
    ~Select() { sqlite3_finalize(m_statement); }
    Select(const Select &) = delete;
    Select &operator=(const Select &) = delete;

    void bind(const QString &name, const QByteArray &value) { m_values.insert(name, value); }

    // The rows read; `first` gets the text of that column of the first row, when asked.
    long run(long *sink, int firstColumn = -1, QByteArray *first = nullptr)
    {
        long rows = 0;
        if (m_sqlite) {
            sqlite3_reset(m_statement);
            for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
                const QByteArray name = ':' + it.key().toUtf8();
                const int index = sqlite3_bind_parameter_index(m_statement, name.constData());
                if (index > 0)
                    sqlite3_bind_text(m_statement, index, it.value().constData(),
                                      static_cast<int>(it.value().size()), SQLITE_STATIC);
            }
            while (sqlite3_step(m_statement) == SQLITE_ROW) {
                if (rows == 0 && first)
                    *first = reinterpret_cast<const char *>(
                        sqlite3_column_text(m_statement, firstColumn));
                walkSqliteRow(m_statement, sink);
                ++rows;
            }
            return rows;
        }
        std::vector<const char *> values;
        for (const QString &name : std::as_const(m_order))
            values.push_back(m_values[name].constData());
        PGresult *result = PQexecParams(m_pg, m_text.constData(), static_cast<int>(values.size()),
                                        nullptr, values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            const std::string reason = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(reason);
        }
        rows = PQntuples(result);
        if (rows > 0 && first)
            *first = PQgetvalue(result, 0, firstColumn);
        for (int row = 0; row < rows; ++row)
            walkPgResult(result, row, sink);
        PQclear(result);
        return rows;
    }

private:
    sqlite3 *m_sqlite;
    PGconn *m_pg;
    sqlite3_stmt *m_statement = nullptr;
    QByteArray m_text;
    QStringList m_order;
    QHash<QString, QByteArray> m_values;
};

} // namespace RawDb
