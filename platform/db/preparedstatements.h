#pragma once

#include "parametervalues.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

struct pg_conn;
struct sqlite3;
struct sqlite3_stmt;

// A statement prepared on SQLite; finalized when the cache and its last user let it go.
struct SqliteStatement
{
    explicit SqliteStatement(sqlite3_stmt *handle);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *statement;
    QStringList parameters; // the names of ?1, ?2, ... without their ':' (empty: unnamed)
    ParameterValues values; // the values of a run by name, kept until the next run
    // The last list of names values came in, and where each parameter's value stands in it:
    // a statement run again and again with one list maps its names once.
    QStringList mappedNames;
    std::vector<qsizetype> mapping;
};

// A statement prepared on the server under a name of the session.
struct PgStatement
{
    PgStatement();

    QByteArray name;
    QStringList parameters; // the names of $1, $2, ...
    // The values of a run by name, sent with it; kept so that their buffers serve the next run.
    ParameterValues values;
};

// The driver's handle of one open connection and the statements prepared on it, kept by their
// SQL text: a statement run again and again is prepared once, which on PostgreSQL saves the
// prepare and the deallocate round trips of every run. Emptied when the connection closes (the
// server forgets its statements then). The handle is kept here once the connection is open, so
// a statement finds it without asking the driver.
class PreparedStatements
{
public:
    PreparedStatements() = default;
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    // The open connection's handle, one of the two; clear() forgets it.
    void attach(sqlite3 *sqliteDb, pg_conn *pgDb);
    sqlite3 *sqliteDb() const { return m_sqliteDb; }
    pg_conn *pgDb() const { return m_pgDb; }
    bool isAttached() const { return m_sqliteDb || m_pgDb; }

    // A prepared statement that no one else is stepping; throws DbError.
    std::shared_ptr<SqliteStatement> sqlite(const QString &sql);
    PgStatement &pg(const QString &sql);
    // Room for these statements on the server, so that pg() prepares them one after the other
    // without letting any of them go: when those not prepared yet would not all fit, this
    // cache's own statements all go now.
    void makeRoomFor(const QStringList &sqls);

    void clear();

    // The text as PostgreSQL takes it: ":name" becomes "$n" (one name is one parameter however
    // often it occurs) and cents(x) is spelt out.
    static QString postgresText(const QString &sql, QStringList *order);
    // Only the names, in the same order, without the text.
    static void placeholderNames(const QString &sql, QStringList *order);

private:
    void letGo();
    void forgetRecent() { m_recent.fill({}); }

    sqlite3 *m_sqliteDb = nullptr;
    pg_conn *m_pgDb = nullptr;

    QHash<QString, std::shared_ptr<SqliteStatement>> m_sqlite;
    // The texts asked for last, compared before the whole text is hashed: a window runs a few
    // texts, made once, over and over, and the same text compares at once. They point into the
    // table, so they are forgotten whenever it changes.
    struct Recent
    {
        QString sql;
        const std::shared_ptr<SqliteStatement> *statement = nullptr;
    };
    std::array<Recent, 4> m_recent;
    size_t m_nextRecent = 0;
    QHash<QString, PgStatement> m_pg;
    int m_named = 0;
};
