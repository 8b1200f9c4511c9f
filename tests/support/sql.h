#pragma once

#include <QString>
#include <QVariant>

class Connection;

// Statements of a test's own fixture, run on a connection of the test.
void execSql(Connection &connection, const QString &sql, const QVariantHash &params = {});
QVariant selectValue(Connection &connection, const QString &sql, const QVariantHash &params = {});
