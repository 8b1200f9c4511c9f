#pragma once

#include <QString>
#include <QVariant>

class Connection;

// Statements of a test's own fixture, run on a connection of the test.
void execSql(Connection &connection, const QString &sql, const QVariantHash &params = {});
QVariant selectValue(Connection &connection, const QString &sql, const QVariantHash &params = {});
// A script written with the schema's type tokens, as this connection's database spells it.
void execScript(Connection &connection, const QString &script);
