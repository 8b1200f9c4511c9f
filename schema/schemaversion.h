#pragma once

#include "schema.h"

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// The version of the schema a database records, and the work on its tables that brings one of
// an earlier version to this one. The data that an upgrade rewrites is core's
// (core/databaseupgrade.cpp); everything here runs inside the caller's transaction and throws
// DbError.
namespace Schema {

// The version this program writes. 1 is the release before versions were recorded.
inline constexpr int CurrentVersion = 2;
inline constexpr int UnrecordedVersion = 1;

// Whether the database holds the table.
bool hasTable(Connection &connection, const QString &table);

// The version a database records, as it was read.
struct Version
{
    // UnrecordedVersion when it records none; empty when its record is not one version.
    std::optional<int> number;
    // What the record holds, as text (several rows joined by "、"); empty when it holds nothing.
    QString recorded;
};
Version storedVersion(Connection &connection);

// Whether this connection may make the tables of this version that the database lacks: on
// PostgreSQL a role needs the right to create in the schema (the workstations' role of a
// server set up by the set-up command has none).
bool mayBringTables(Connection &connection, Kind kind);

// Which of `columns` the table lacks.
QStringList missingColumns(Connection &connection, const QString &table,
                           const QStringList &columns);

// Makes the tables of this version that the database lacks, with their indexes, and (SQLite)
// rebuilds each table whose columns are declared otherwise than this version declares them:
// its rows, identity counter and indexes kept. A column this version does not know is refused.
void bringTables(Connection &connection, Kind kind);

// Records this version as the database's.
void recordVersion(Connection &connection);

} // namespace Schema
