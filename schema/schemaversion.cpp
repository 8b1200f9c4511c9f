#include "schemaversion.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace Schema {
namespace {

const QString VersionTable = QStringLiteral("dd_schemaversion");

void run(Connection &connection, const QString &sql)
{
    Statement(connection, sql).exec();
}

// Each column's declared type, by its name in lower case.
QHash<QString, QString> declaredColumns(Connection &connection, const QString &table)
{
    Statement columns(connection, QStringLiteral("select name,type from pragma_table_info(:t)"));
    columns.bind(0, table).exec();
    QHash<QString, QString> declared;
    while (columns.next())
        declared.insert(columns.text(0).toLower(), columns.text(1).toLower());
    return declared;
}

// The table's rows moved into a table made as this version makes it, under its name.
void rebuild(Connection &connection, const QString &table, const QString &fresh,
             const QStringList &indexes, const QHash<QString, QString> &columns)
{
    const QString list = QStringList(columns.keys()).join(QLatin1Char(','));
    run(connection,
        QStringLiteral("insert into %1 (%2) select %2 from %3").arg(fresh, list, table));
    // Identity numbers are never given twice, also those of rows deleted at the end.
    const QVariant counter =
        Statement(connection, QStringLiteral("select seq from sqlite_sequence where name= :t"))
            .bind(0, table)
            .scalar();
    run(connection, QStringLiteral("drop table ") + table);
    run(connection, QStringLiteral("alter table %1 rename to %2").arg(fresh, table));
    for (const QString &index : indexes)
        run(connection, index);
    if (counter.isNull())
        return;
    Statement update(
        connection, QStringLiteral("update sqlite_sequence set seq=max(seq, :seq) where name= :t"));
    if (update.bind(0, counter).bind(1, table).exec() == 0)
        Statement(connection,
                  QStringLiteral("insert into sqlite_sequence(name,seq) values(:t, :seq)"))
            .bind(0, table)
            .bind(1, counter)
            .exec();
}

// A table of the file declared otherwise than this version declares it is made anew.
void bringSqliteTable(Connection &connection, const QString &table, const QString &create,
                      const QStringList &indexes)
{
    const QString fresh = table + QStringLiteral("_upgrade");
    QString freshCreate = create;
    freshCreate.replace(QRegularExpression(QStringLiteral("^create table %1\\b").arg(table)),
                        QStringLiteral("create table ") + fresh);
    run(connection, freshCreate);
    const QHash<QString, QString> wanted = declaredColumns(connection, fresh);
    const QHash<QString, QString> found = declaredColumns(connection, table);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!wanted.contains(it.key()))
            throw DbError(QStringLiteral("表%1的列%2不是本版本的列").arg(table, it.key()));
    if (found == wanted) {
        run(connection, QStringLiteral("drop table ") + fresh);
        return;
    }
    rebuild(connection, table, fresh, indexes, found);
}

// The tables of this version in the order the schema makes them, each with its statement and
// its indexes.
struct Tables
{
    QStringList names;
    QHash<QString, QString> creates;
    QHash<QString, QStringList> indexes;
};

Tables declaredTables(const Connection &connection, Kind kind)
{
    static const QRegularExpression createTable(QStringLiteral("^create table (\\w+)"));
    static const QRegularExpression createIndex(
        QStringLiteral("^create (?:unique )?index \\w+ on (\\w+)"));
    Tables tables;
    for (const QString &sql : statements(connection, kind)) {
        if (const auto table = createTable.match(sql); table.hasMatch()) {
            tables.names << table.captured(1);
            tables.creates.insert(table.captured(1), sql);
        } else if (const auto index = createIndex.match(sql); index.hasMatch()) {
            tables.indexes[index.captured(1)] << sql;
        }
    }
    return tables;
}

} // namespace

bool hasTable(Connection &connection, const QString &table)
{
    const QString sql =
        connection.dialect() == DbDialect::Sqlite
            ? QStringLiteral("select count(*) from sqlite_master where type='table' and name= :t")
            : QStringLiteral("select count(*) from information_schema.tables where "
                             "table_schema=current_schema() and table_name= :t");
    return Statement(connection, sql).bind(0, table).scalar().toInt() > 0;
}

Version storedVersion(Connection &connection)
{
    if (!hasTable(connection, VersionTable))
        return {UnrecordedVersion, {}};
    // Every digit as it is stored: PostgreSQL's reader takes a numeric for a double unless it
    // is asked for its text; SQLite gives each value as it holds it.
    Statement read(connection, (connection.dialect() == DbDialect::Postgres
                                    ? QStringLiteral("select cast(version as text) from ")
                                    : QStringLiteral("select version from ")) +
                                   VersionTable);
    read.exec();
    QStringList rows;
    while (read.next())
        rows << (read.isNull(0) ? QString() : read.text(0));
    Version version{std::nullopt, rows.join(QStringLiteral("、"))};
    if (rows.size() != 1)
        return version;
    // Read as it is stored, whatever the column's type: only a whole number written out ("2",
    // or "2.0" from a column of decimals) is a version; a fraction, however near a whole one,
    // or a number too large for a version is none, not the one it would round or wrap to.
    static const QRegularExpression whole(QStringLiteral("^\\s*\\+?(\\d+)(?:\\.0*)?\\s*$"));
    const QRegularExpressionMatch match = whole.match(rows.first());
    bool isNumber = false;
    const qlonglong number = match.hasMatch() ? match.capturedView(1).toLongLong(&isNumber) : 0;
    if (isNumber && number >= UnrecordedVersion && number <= std::numeric_limits<int>::max())
        version.number = static_cast<int>(number);
    return version;
}

bool mayBringTables(Connection &connection, Kind kind)
{
    if (connection.dialect() == DbDialect::Sqlite ||
        Statement(connection, QStringLiteral("select has_schema_privilege(current_schema(),"
                                             "'CREATE')"))
            .scalar()
            .toBool())
        return true;
    const QStringList tables = declaredTables(connection, kind).names;
    return std::all_of(tables.cbegin(), tables.cend(),
                       [&connection](const QString &table) { return hasTable(connection, table); });
}

QStringList missingColumns(Connection &connection, const QString &table, const QStringList &columns)
{
    const QString sql =
        connection.dialect() == DbDialect::Sqlite
            ? QStringLiteral("select lower(name) from pragma_table_info(:t)")
            : QStringLiteral("select lower(column_name) from information_schema.columns where "
                             "table_schema=current_schema() and table_name= :t");
    Statement read(connection, sql);
    read.bind(0, table).exec();
    QStringList found;
    while (read.next())
        found << read.text(0);
    QStringList missing;
    for (const QString &column : columns)
        if (!found.contains(column.toLower()))
            missing << column;
    return missing;
}

void bringTables(Connection &connection, Kind kind)
{
    const Tables declared = declaredTables(connection, kind);
    for (const QString &table : declared.names) {
        if (!hasTable(connection, table)) {
            run(connection, declared.creates.value(table));
            for (const QString &index : declared.indexes.value(table))
                run(connection, index);
        } else if (connection.dialect() == DbDialect::Sqlite) {
            bringSqliteTable(connection, table, declared.creates.value(table),
                             declared.indexes.value(table));
        }
    }
}

void recordVersion(Connection &connection)
{
    run(connection, QStringLiteral("delete from ") + VersionTable);
    Statement(connection,
              QStringLiteral("insert into %1 (version) values(:version)").arg(VersionTable))
        .bind(0, CurrentVersion)
        .exec();
}

} // namespace Schema
