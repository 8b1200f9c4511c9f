#include "testdatabase.h"

#include "sql.h"

#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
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

std::unique_ptr<Connection> openOrThrow(const ConnectionParams &params)
{
    auto connection = std::make_unique<Connection>();
    connection->setParams(params);
    if (!connection->open())
        throw std::runtime_error(connection->lastError().toStdString());
    return connection;
}

QString uniqueName(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// One for the process: each connection is a server process started and torn down, which costs
// more than the statement it would send.
std::unique_ptr<Connection> &adminHeld()
{
    static std::unique_ptr<Connection> held;
    return held;
}

Connection &adminConnection()
{
    std::unique_ptr<Connection> &held = adminHeld();
    if (!held) {
        held = openOrThrow(pgParams(QStringLiteral("postgres")));
        qAddPostRoutine([] { adminHeld().reset(); });
    }
    return *held;
}

void adminStatement(const QString &sql)
{
    try {
        execSql(adminConnection(), sql);
    } catch (const std::exception &) {
        // A test that restarted the server leaves the held connection broken: once more anew.
        adminHeld().reset();
        execSql(adminConnection(), sql);
    }
}

// Closes its connection on return: the server copies no database that has one.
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

// Each test's database is a copy of one built once in the process: building the schema statement
// by statement, and hashing the administrator's password, cost many times the copy.
QString sqliteTemplate(Schema::Kind kind)
{
    static QTemporaryDir folder;
    static QString files[2];
    QString &file = files[kind == Schema::Kind::Local ? 0 : 1];
    if (file.isEmpty()) {
        const QString path = folder.filePath(
            kind == Schema::Kind::Local ? QStringLiteral("local.db") : QStringLiteral("server.db"));
        ConnectionParams params;
        params.databaseName = path;
        build(params, kind);
        file = path;
    }
    return file;
}

// Ends the connections that still use it.
void dropDatabase(const QString &name)
{
    try {
        adminStatement(QStringLiteral("drop database if exists %1 with (force)").arg(name));
    } catch (const std::exception &) {
        // A test that left the server unreachable leaves the database to the server's end.
    }
}

// A database is dropped one test late. The server drops none while a session on it is still
// ending, and waits a tenth of a second before it looks again; a test's own sessions are
// usually still ending as it returns.
QStringList &pendingDrops()
{
    static QStringList pending;
    return pending;
}

void dropPending(qsizetype keep)
{
    QStringList &pending = pendingDrops();
    while (pending.size() > keep)
        dropDatabase(pending.takeFirst());
}

// The process's template databases, one for each character type asked for.
struct PgTemplate
{
    QString name;
    // How a copy is made: file by file, as servers before 15 always do. Logged block by block
    // instead, as 15 does by default, a copy costs several times as much, and the checkpoint of
    // its drop more again.
    QString strategy;
};

QHash<QString, PgTemplate> &pgTemplatesHeld()
{
    static QHash<QString, PgTemplate> held;
    return held;
}

// The databases the process made, dropped as the application ends.
void dropLeftDatabases()
{
    dropPending(0);
    for (const PgTemplate &made : std::as_const(pgTemplatesHeld()))
        dropDatabase(made.name);
}

// `characterType` empty: the server's own.
const PgTemplate &pgTemplate(const QString &characterType)
{
    QHash<QString, PgTemplate> &templates = pgTemplatesHeld();
    PgTemplate &held = templates[characterType];
    if (held.name.isEmpty()) {
        const QString made = uniqueName(QStringLiteral("qt_tpl_"));
        adminStatement(
            QStringLiteral("create database ") + made +
            (characterType.isEmpty()
                 ? QString()
                 : QStringLiteral(" template template0 lc_ctype '%1'").arg(characterType)));
        try {
            build(pgParams(made), Schema::Kind::Server);
        } catch (...) {
            dropDatabase(made);
            throw;
        }
        held.name = made;
        if (selectValue(adminConnection(), QStringLiteral("show server_version_num")).toInt() >=
            150000)
            held.strategy = QStringLiteral(" strategy file_copy");
        static const bool dropAtEnd = (qAddPostRoutine(dropLeftDatabases), true);
        Q_UNUSED(dropAtEnd)
    }
    return held;
}

void copyFile(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy the schema to " + to.toStdString());
}

} // namespace

TestDatabase::TestDatabase(const QString &characterType)
{
    qputenv("QUORIN_HOME", m_home.path().toUtf8());
    QDir(m_home.path()).mkpath(QStringLiteral("dat"));
    m_local = Tdbhouse::LocalParams();
    copyFile(sqliteTemplate(Schema::Kind::Local), m_local.databaseName);

    m_postgres = !qEnvironmentVariableIsEmpty("QUORIN_TEST_PGHOST");
    if (m_postgres) {
        m_pgDatabase = uniqueName(QStringLiteral("qt_"));
        const PgTemplate &schema = pgTemplate(characterType);
        adminStatement(QStringLiteral("create database %1 template %2%3")
                           .arg(m_pgDatabase, schema.name, schema.strategy));
        m_server = pgParams(m_pgDatabase);
    } else {
        m_server.driver = QStringLiteral("QSQLITE");
        m_server.databaseName = home() + QStringLiteral("dat/xsddgl.db");
        copyFile(sqliteTemplate(Schema::Kind::Server), m_server.databaseName);
    }
}

TestDatabase::~TestDatabase()
{
    if (!m_postgres)
        return;
    pendingDrops() << m_pgDatabase;
    dropPending(1);
}

ConnectionParams TestDatabase::emptyServer(const QString &createOptions)
{
    const QString name = uniqueName(QStringLiteral("qt_"));
    adminStatement(
        QStringLiteral("create database %1 template template0 %2").arg(name, createOptions));
    pendingDrops() << name;
    return pgParams(name);
}

ConnectionParams TestDatabase::newLocal(const QString &file) const
{
    ConnectionParams params = m_local;
    params.databaseName = home() + QStringLiteral("dat/") + file;
    copyFile(sqliteTemplate(Schema::Kind::Local), params.databaseName);
    return params;
}

std::unique_ptr<Connection> TestDatabase::openServer() const
{
    return openOrThrow(m_server);
}

std::unique_ptr<Connection> TestDatabase::openLocal() const
{
    return openOrThrow(m_local);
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
