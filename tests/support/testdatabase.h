#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh server database and local work file for one test, each a copy of the schema that the
// process built once. The server database is SQLite, or PostgreSQL when QUORIN_TEST_PGHOST is
// set (scripts/test sets it for its second run). The program folder holds dat/ with the files
// and is QUORIN_HOME.
class TestDatabase
{
public:
    static QString adminPassword() { return QStringLiteral("1"); }

    // `characterType`: on PostgreSQL, the database's LC_CTYPE instead of the server's own (it
    // decides how codes fold); SQLite has none.
    explicit TestDatabase(const QString &characterType = QString());
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isPostgres() const { return m_postgres; }
    QString home() const { return m_home.path() + QLatin1Char('/'); }
    ConnectionParams serverParams() const { return m_server; }
    ConnectionParams localParams() const { return m_local; }
    // A fresh work file for another workstation, named `file` in dat/ beside the test's.
    ConnectionParams newLocal(const QString &file) const;

    // PostgreSQL: a new empty database made from template0 with the given clauses of
    // `create database` (a character type, say), dropped as the others are.
    static ConnectionParams emptyServer(const QString &createOptions);

    // An open connection of the test's own; throws when it cannot open.
    std::unique_ptr<Connection> openServer() const;
    std::unique_ptr<Connection> openLocal() const;

    // Settings lines that make the program use this database (for a settings file).
    QString settingsLines() const;

private:
    QTemporaryDir m_home;
    bool m_postgres = false;
    QString m_pgDatabase;
    ConnectionParams m_server;
    ConnectionParams m_local;
};
