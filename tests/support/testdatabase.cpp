#include "testdatabase.h"

#include "sql.h"

#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>
#include <stdexcept>

namespace {

ConnectionParams pgParams(const QString &database)
{
    ConnectionParams p;
    p.driver = QStringLiteral("QPSQL");
    p.host = qEnvironmentVariable("QUORIN_TEST_PGHOST");
    p.port = qEnvironmentVariableIntValue("QUORIN_TEST_PGPORT");
    p.user = qEnvironmentVariable("QUORIN_TEST_PGUSER");
    p.databaseName = database;
    return p;
}

void adminStatement(const QString &sql)
{
    Connection admin;
    admin.setParams(pgParams(QStringLiteral("postgres")));
    if (!admin.open())
        throw std::runtime_error(admin.lastError().toStdString());
    execSql(admin, sql);
}

void build(const ConnectionParams &params, Schema::Kind kind)
{
    Connection c;
    ConnectionParams p = params;
    p.mustExist = false;
    c.setParams(p);
    if (!c.open())
        throw std::runtime_error(c.lastError().toStdString());
    Schema::create(c, kind, TestDatabase::adminPassword());
}

} // namespace

TestDatabase::TestDatabase()
{
    qputenv("QUORIN_HOME", m_home.path().toUtf8());
    QDir(m_home.path()).mkpath(QStringLiteral("dat"));
    m_local = Tdbhouse::LocalParams();
    build(m_local, Schema::Kind::Local);

    m_postgres = !qEnvironmentVariableIsEmpty("QUORIN_TEST_PGHOST");
    if (m_postgres) {
        m_pgDatabase = QStringLiteral("qt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        adminStatement(QStringLiteral("create database ") + m_pgDatabase);
        m_server = pgParams(m_pgDatabase);
    } else {
        m_server.driver = QStringLiteral("QSQLITE");
        m_server.databaseName = home() + QStringLiteral("dat/xsddgl.db");
    }
    build(m_server, Schema::Kind::Server);
}

TestDatabase::~TestDatabase()
{
    if (!m_postgres)
        return;
    try {
        adminStatement(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgDatabase));
    } catch (const std::exception &) {
        // A test that left the server unreachable leaves the database to the server's end.
    }
}

std::unique_ptr<Connection> TestDatabase::open(const ConnectionParams &params)
{
    auto connection = std::make_unique<Connection>();
    connection->setParams(params);
    if (!connection->open())
        throw std::runtime_error(connection->lastError().toStdString());
    return connection;
}

QString TestDatabase::settingsLines() const
{
    if (!m_postgres)
        return QStringLiteral("str_dbdriver=QSQLITE\n");
    return QStringLiteral(
               "str_dbdriver=QPSQL\nstr_server=%1\nstr_dbport=%2\nstr_dbname=%3\nstr_dbuser=%4\n")
        .arg(m_server.host)
        .arg(m_server.port)
        .arg(m_server.databaseName, m_server.user);
}
