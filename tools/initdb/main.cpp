// Creates a new server database or local work file from the schema. It never touches an
// existing SQLite file, so running it twice cannot destroy data.
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "schema/schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Create a Quorin database from the schema."));
    parser.addHelpOption();
    const QCommandLineOption local(QStringLiteral("local"), QStringLiteral("Create a local work file instead of a server database."));
    const QCommandLineOption driver(QStringLiteral("driver"), QStringLiteral("QSQLITE (default) or QPSQL."), QStringLiteral("driver"), QStringLiteral("QSQLITE"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("SQLite file to create."), QStringLiteral("path"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host."), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port."), QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("PostgreSQL user."), QStringLiteral("user"), QStringLiteral("sa"));
    const QCommandLineOption dbname(QStringLiteral("dbname"), QStringLiteral("PostgreSQL database (must exist and be empty)."), QStringLiteral("name"), QStringLiteral("xsddgl"));
    const QCommandLineOption password(QStringLiteral("admin-password"), QStringLiteral("Initial password of the administrator \"admin\" (server database)."), QStringLiteral("password"));
    parser.addOptions({local, driver, file, host, port, user, dbname, password});
    parser.process(app);

    const Schema::Kind kind = parser.isSet(local) ? Schema::Kind::Local : Schema::Kind::Server;
    ConnectionParams params;
    params.driver = kind == Schema::Kind::Local ? QStringLiteral("QSQLITE") : parser.value(driver);
    params.mustExist = false;
    if (params.driver == QLatin1String("QSQLITE")) {
        params.databaseName = parser.value(file);
        if (params.databaseName.isEmpty()) {
            std::fprintf(stderr, "quorin-initdb: --file is required for SQLite\n");
            return 2;
        }
        if (QFileInfo::exists(params.databaseName)) {
            std::fprintf(stderr, "quorin-initdb: %s exists; nothing done\n", qPrintable(params.databaseName));
            return 1;
        }
        QDir().mkpath(QFileInfo(params.databaseName).absolutePath());
        // Created readable by the owner only before SQLite writes anything into it.
        QFile f(params.databaseName);
        if (!f.open(QIODevice::WriteOnly) ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            std::fprintf(stderr, "quorin-initdb: cannot create %s\n", qPrintable(params.databaseName));
            return 1;
        }
        f.close();
    } else {
        params.host = parser.value(host);
        params.port = parser.value(port).toInt();
        params.user = parser.value(user);
        params.databaseName = parser.value(dbname);
    }
    if (kind == Schema::Kind::Server && parser.value(password).isEmpty()) {
        std::fprintf(stderr, "quorin-initdb: --admin-password is required for a server database\n");
        return 2;
    }

    Connection connection;
    connection.setParams(params);
    try {
        if (!connection.open())
            throw DbError(connection.lastError());
        Schema::create(connection, kind, parser.value(password));
    } catch (const DbError &e) {
        connection.close();
        if (params.driver == QLatin1String("QSQLITE"))
            QFile::remove(params.databaseName);
        std::fprintf(stderr, "quorin-initdb: %s\n", qPrintable(e.reason()));
        return 1;
    }
    std::printf("quorin-initdb: created %s\n", qPrintable(params.databaseName));
    return 0;
}
