#pragma once

// The honest baselines of the data layer's benchmarks: the same statements through the C
// libraries themselves, and a count of the round trips to the server.
#include "platform/db/connection.h"

#include <QSqlDriver>
#include <atomic>
#include <charconv>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

namespace RawDb {

template <class Handle> Handle *handle(const Connection &connection)
{
    const QVariant h = connection.database().driver()->handle();
    return h.isValid() ? *static_cast<Handle *const *>(h.constData()) : nullptr;
}

inline sqlite3 *sqlite(const Connection &c)
{
    return c.dialect() == DbDialect::Sqlite ? handle<sqlite3>(c) : nullptr;
}

inline PGconn *pg(const Connection &c)
{
    return c.dialect() == DbDialect::Postgres ? handle<PGconn>(c) : nullptr;
}

// Waits for the server's answer, counted by a poll() of the benchmark's own that stands in
// front of the C library's: libpq waits on its socket once per round trip (or more, when a large
// answer comes in pieces). A poll that does not wait only looks whether something came (the
// connection's check that the server has not ended the session) and is no trip.
inline std::atomic<long> serverWaits{0};
inline int watchedSocket = -1;

inline long roundTrips()
{
    return serverWaits.load();
}

inline void watch(const Connection &c)
{
    PGconn *db = pg(c);
    watchedSocket = db ? PQsocket(db) : -1;
}

} // namespace RawDb

// One definition per benchmark program: each is a single source file.
extern "C" int poll(struct pollfd *fds, nfds_t count, int timeout)
{
    using Poll = int (*)(struct pollfd *, nfds_t, int);
    static const auto next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    for (nfds_t i = 0; i < count && timeout != 0; ++i)
        if (fds[i].fd == RawDb::watchedSocket && (fds[i].events & POLLIN))
            ++RawDb::serverWaits;
    return next(fds, count, timeout);
}

namespace RawDb {

// Every value of a result read once as its C type: integers and numbers converted from text,
// texts as they come.
inline void walkPgResult(const PGresult *result, int row, long *sink)
{
    const int columns = PQnfields(result);
    for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, row, c))
            continue;
        const char *v = PQgetvalue(result, row, c);
        const int length = PQgetlength(result, row, c);
        switch (PQftype(result, c)) {
        case 20:
        case 21:
        case 23: {
            long long n = 0;
            std::from_chars(v, v + length, n);
            *sink += static_cast<long>(n);
            break;
        }
        case 700:
        case 701:
        case 1700: {
            double d = 0;
            std::from_chars(v, v + length, d);
            *sink += static_cast<long>(d);
            break;
        }
        default:
            *sink += length;
        }
    }
}

inline void walkSqliteRow(sqlite3_stmt *statement, long *sink)
{
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
            *sink += static_cast<long>(sqlite3_column_int64(statement, c));
            break;
        case SQLITE_FLOAT:
            *sink += static_cast<long>(sqlite3_column_double(statement, c));
            break;
        case SQLITE_TEXT:
            *sink += reinterpret_cast<intptr_t>(sqlite3_column_text(statement, c)) & 1;
            *sink += sqlite3_column_bytes(statement, c);
            break;
        default:
            break;
        }
    }
}

// The rows of a select, every value read once; the number of rows.
inline long walk(const Connection &c, const char *sql, long *sink)
{
    long rows = 0;
    if (sqlite3 *db = sqlite(c)) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            walkSqliteRow(statement, sink);
            ++rows;
        }
        sqlite3_finalize(statement);
    } else if (PGconn *db = pg(c)) {
        // Row by row as the server sends them, as a program reading a long result does.
        PQsendQueryParams(db, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsetSingleRowMode(db);
        while (PGresult *result = PQgetResult(db)) {
            if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
                walkPgResult(result, 0, sink);
                ++rows;
            }
            PQclear(result);
        }
    }
    return rows;
}

} // namespace RawDb
