// Creates a new server database or local work file from the schema. It never touches an
// existing SQLite file or a PostgreSQL database that already holds tables, so running it twice
// cannot destroy data; with --upgrade it brings an existing server database of an earlier
// version to this one, as the first workstation of this version would.
#include "core/databaseupgrade.h"
#include "core/dbware.h"
#include "core/keyfilter.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "schema/schema.h"
#include "schema/schemaversion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Named in the tool's error message as well as read here.
const char *const PasswordVariable = "QUORIN_ADMIN_PASSWORD";

// Prints one prefixed line on standard error and returns `code`. 1 is used for a refused database
// and 2 for unusable arguments or passwords.
int fail(const QString &text, int code = 1)
{
    std::fprintf(stderr, "quorin-initdb: %s\n", qPrintable(text));
    return code;
}

// From the environment, or else the first line of standard input: never from the command line,
// where every user of the machine could read it.
QString adminPassword()
{
    // An empty variable counts as unset.
    QString password = qEnvironmentVariable(PasswordVariable);
    if (!password.isEmpty())
        return password;
    // Input from a pipe or file is read without a prompt; input that ends at once gives an empty
    // password, which main refuses.
    if (!isatty(STDIN_FILENO))
        return QTextStream(stdin).readLine();
    std::fprintf(stderr, "Initial password of the administrator \"admin\": ");
    // Typed without being shown, as a password is.
    termios shown{};
    // When the terminal settings cannot be read, the password is typed with echo.
    const bool hide = tcgetattr(STDIN_FILENO, &shown) == 0;
    if (hide) {
        termios hidden = shown;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    const QString typed = QTextStream(stdin).readLine();
    if (hide)
        tcsetattr(STDIN_FILENO, TCSANOW, &shown);
    // Enter was not echoed, so the next output needs its own newline.
    std::fputc('\n', stderr);
    return typed;
}

// Quotes an identifier and doubles any quote inside it: a"b becomes "a""b".
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// The first column of the first row, or a null QVariant when the query returns no row.
QVariant value(Connection &connection, const QString &sql, const QVariantHash &params = {})
{
    Dataset query(&connection, QStringLiteral("initdb"));
    query.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParameter(it.key(), it.value());
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

void execute(Connection &connection, const QString &sql)
{
    Dataset statement(&connection, QStringLiteral("initdb"));
    statement.setSql(sql);
    statement.execute();
}

// The workstations' role may read and change every table of the program, nothing more.
void grantTables(Connection &connection, const QString &role)
{
    // Grants go to the schema the connection uses rather than a fixed one. "All tables" covers
    // only tables that exist, so this runs after they are made.
    const QString schema =
        quotedName(value(connection, QStringLiteral("select current_schema()")).toString());
    execute(connection,
            QStringLiteral("grant select, insert, update, delete on all tables in schema %1 to %2")
                .arg(schema, quotedName(role)));
    // The sequences of the schema get the same role.
    execute(connection, QStringLiteral("grant usage, select on all sequences in schema %1 to %2")
                            .arg(schema, quotedName(role)));
}

// Brings the server database to this version; its owner runs it, since the workstations' role
// may not make the table that records the version.
int upgrade(const ConnectionParams &params, const QString &role)
{
    // The upgrade works through the connection of a new global dbhouse, set to the given params.
    dbhouse = new Tdbhouse;
    Connection &connection = *dbhouse->adoconn;
    connection.setParams(params);
    if (!connection.open())
        return fail(connection.lastError());
    try {
        DatabaseUpgrade::Waiting waiting;
        // Progress notes go to standard error, keeping standard output for the result lines.
        waiting.tell = [](const QString &note) {
            std::fprintf(stderr, "quorin-initdb: %s\n", qPrintable(note));
        };
        const DatabaseUpgrade::Outcome outcome =
            DatabaseUpgrade::bring(connection, Schema::Kind::Server, waiting);
        // A refusal, such as a newer version or an uncountable amount, ends the tool with code 1
        // and its text.
        if (!outcome.refusal.isEmpty())
            return fail(outcome.refusal);
        // Granting after the upgrade also covers any tables it made, and the grant runs even when
        // nothing changed.
        if (!role.isEmpty())
            grantTables(connection, role);
        // An empty report means the database was already at this version.
        if (outcome.report.isEmpty()) {
            std::printf("quorin-initdb: %s is at version %d already\n",
                        qPrintable(params.databaseName), Schema::CurrentVersion);
        } else {
            std::printf("quorin-initdb: upgraded %s to version %d\n%s\n",
                        qPrintable(params.databaseName), Schema::CurrentVersion,
                        qPrintable(outcome.report));
        }
    } catch (const DbError &e) {
        return fail(e.reason());
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Create a Quorin database from the schema. The administrator's initial password is read "
        "from the environment variable QUORIN_ADMIN_PASSWORD, or else from standard input."));
    parser.addHelpOption();
    const QCommandLineOption local(
        QStringLiteral("local"),
        QStringLiteral("Create a local work file instead of a server database."));
    const QCommandLineOption driver(QStringLiteral("driver"),
                                    QStringLiteral("QSQLITE (default) or QPSQL."),
                                    QStringLiteral("driver"), QStringLiteral("QSQLITE"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("SQLite file to create."),
                                  QStringLiteral("path"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("PostgreSQL host."),
                                  QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("PostgreSQL port."),
                                  QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("PostgreSQL user: the database's owner or a role with CREATE on it."),
        QStringLiteral("user"), QStringLiteral("sa"));
    const QCommandLineOption dbname(
        QStringLiteral("dbname"), QStringLiteral("PostgreSQL database (must exist and be empty)."),
        QStringLiteral("name"), QStringLiteral("xsddgl"));
    const QCommandLineOption grant(
        QStringLiteral("grant"),
        QStringLiteral(
            "PostgreSQL role of the workstations, given the right to read and change every table."),
        QStringLiteral("role"));
    const QCommandLineOption upgradeOption(
        QStringLiteral("upgrade"),
        QStringLiteral("Bring an existing server database of an earlier version to this version "
                       "instead of creating one (a copy of a SQLite file is kept beside it)."));
    parser.addOptions({local, driver, file, host, port, user, dbname, grant, upgradeOption});
    parser.process(app);

    // With --local, the driver is SQLite whatever --driver says.
    const Schema::Kind kind = parser.isSet(local) ? Schema::Kind::Local : Schema::Kind::Server;
    ConnectionParams params;
    params.driver = kind == Schema::Kind::Local ? QStringLiteral("QSQLITE") : parser.value(driver);
    // Only --upgrade sets this to true, since the database it brings up must already be there.
    params.mustExist = false;
    if (params.driver != QLatin1String("QSQLITE") && params.driver != QLatin1String("QPSQL"))
        return fail(QStringLiteral("unknown driver %1 (QSQLITE or QPSQL)").arg(params.driver), 2);
    const bool sqlite = params.driver == QLatin1String("QSQLITE");
    // --grant is refused for SQLite, with code 2.
    if (sqlite && parser.isSet(grant))
        return fail(QStringLiteral("--grant is for PostgreSQL"), 2);
    if (sqlite) {
        params.databaseName = parser.value(file);
        if (params.databaseName.isEmpty())
            return fail(QStringLiteral("--file is required for SQLite"), 2);
    } else {
        params.host = parser.value(host);
        // A port that is not a number becomes 0.
        params.port = parser.value(port).toInt();
        params.user = parser.value(user);
        params.databaseName = parser.value(dbname);
    }
    // --upgrade skips the existence check and the password, and is refused for a local work file.
    if (parser.isSet(upgradeOption)) {
        if (kind == Schema::Kind::Local)
            return fail(QStringLiteral("--upgrade is for the server database"), 2);
        params.mustExist = true;
        return upgrade(params, parser.value(grant));
    }
    if (sqlite) {
        // An existing file is refused with code 1 before any password is asked for.
        if (QFileInfo::exists(params.databaseName))
            return fail(params.databaseName + QStringLiteral(" exists; nothing done"));
    }
    QString password;
    // Only the server database gets an administrator, so a local work file takes no password.
    if (kind == Schema::Kind::Server) {
        password = adminPassword();
        if (password.isEmpty())
            return fail(
                QStringLiteral("no administrator password: set %1 or give it on standard input")
                    .arg(QLatin1String(PasswordVariable)),
                2);
        // Another could log in, but the program's password boxes could never take it again.
        if (!KeyFilter::isPassword(password))
            return fail(QStringLiteral("the administrator's password must be 1 to 7 digits (0-9), "
                                       "as the program's password boxes take"),
                        2);
    }
    if (sqlite) {
        // Makes the missing parent folders, such as dat/.
        QDir().mkpath(QFileInfo(params.databaseName).absolutePath());
        // Created readable by the owner only before SQLite writes anything into it.
        QFile f(params.databaseName);
        // The file is made empty with owner-only permissions before SQLite opens it.
        if (!f.open(QIODevice::WriteOnly) ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(QStringLiteral("cannot create ") + params.databaseName);
        f.close();
    }

    Connection connection;
    connection.setParams(params);
    try {
        // A failed open is thrown so that the catch below removes the empty file.
        if (!connection.open())
            throw DbError(connection.lastError());
        if (!sqlite) {
            // Any table in the current schema counts as a filled database, refused with code 1
            // before anything is made.
            if (value(connection, QStringLiteral("select count(*) from information_schema.tables "
                                                 "where table_schema = current_schema()"))
                    .toInt() > 0)
                return fail(QStringLiteral("database %1 is not empty; nothing done")
                                .arg(params.databaseName));
            // A database of another type folds the ASCII letters of codes only: É1 and é1 would
            // be two goods. One that folds otherwise than letter by letter is refused as it opens.
            const QString ctype =
                value(connection, QStringLiteral("select datctype from pg_database where datname "
                                                 "= current_database()"))
                    .toString();
            // Matches "UTF-8" or "utf8" anywhere, in any case: "en_US.UTF-8" passes and "C" does
            // not.
            if (!ctype.contains(QRegularExpression(QStringLiteral("utf-?8"),
                                                   QRegularExpression::CaseInsensitiveOption)))
                return fail(QStringLiteral("database %1 has the character type %2, not a UTF-8 "
                                           "one; make it anew with one (createdb "
                                           "--template=template0 --encoding=UTF8 "
                                           "--locale-provider=libc --locale=C.UTF-8 ...); "
                                           "nothing done")
                                .arg(params.databaseName, ctype));
            // A missing role is found before anything is made, so the database stays empty.
            if (parser.isSet(grant) &&
                value(connection,
                      QStringLiteral("select count(*) from pg_roles where rolname = :role"),
                      {{QStringLiteral("role"), parser.value(grant)}})
                        .toInt() == 0)
                return fail(QStringLiteral("no role %1; nothing done").arg(parser.value(grant)));
        }
        Schema::create(connection, kind, password);
        if (parser.isSet(grant))
            grantTables(connection, parser.value(grant));
    } catch (const DbError &e) {
        // The connection is closed and a SQLite file removed, so a failed run leaves no file for
        // the next run to refuse.
        connection.close();
        if (sqlite)
            QFile::remove(params.databaseName);
        return fail(e.reason());
    }
    // Reached only when the database was made and any grant succeeded.
    std::printf("quorin-initdb: created %s\n", qPrintable(params.databaseName));
    if (parser.isSet(grant))
        std::printf("quorin-initdb: role %s may read and change every table\n",
                    qPrintable(parser.value(grant)));
    return 0;
}
