#pragma once

#include <QString>

class Connection;

// Creates the tables, indexes and seed rows of an empty database from the DDL files of this
// folder. The DDL is written once with type tokens that each database spells its own way.
namespace Schema {

enum class Kind { Server, Local };

// Throws DbError. The administrator's password is stored hashed; it is needed for Server only.
void create(Connection &connection, Kind kind, const QString &adminPassword = QString());

// The DDL of a kind as this connection's database spells it, split into statements.
QStringList statements(const Connection &connection, Kind kind);

// Any script written with the type tokens, as this connection's database spells it.
QStringList translate(const Connection &connection, const QString &script);

} // namespace Schema
