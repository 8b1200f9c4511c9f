#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct pg_conn;
struct sqlite3;
struct sqlite3_stmt;

// A statement prepared on SQLite; finalized when the cache and its last user let it go.
struct SqliteStatement
{
    explicit SqliteStatement(sqlite3_stmt *handle) : statement(handle) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *statement;
    QStringList parameters; // the names of ?1, ?2, ... without their ':' (empty: unnamed)
};

// A statement prepared on the server under a name of the session.
struct PgStatement
{
    QByteArray name;
    QStringList parameters; // the names of $1, $2, ...
};

// The prepared statements of one connection, kept by their SQL text: a statement run again and
// again is prepared once, which on PostgreSQL saves the prepare and the deallocate round trips
// of every run. Emptied when the connection closes (the server forgets its statements then).
class PreparedStatements
{
public:
    PreparedStatements() = default;
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    // A prepared statement that no one else is stepping; throws DbError.
    std::shared_ptr<SqliteStatement> sqlite(sqlite3 *db, const QString &sql);
    const PgStatement &pg(pg_conn *db, const QString &sql);

    void clear();

    // ":name" becomes "$n"; one name is one parameter however often it occurs.
    static QString numberPlaceholders(const QString &sql, QStringList *order);

private:
    void makeRoom(pg_conn *db);

    QHash<QString, std::shared_ptr<SqliteStatement>> m_sqlite;
    QHash<QString, PgStatement> m_pg;
    int m_named = 0;
};
