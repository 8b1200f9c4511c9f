#pragma once

#include "platform/db/shownrow.h"

#include <QString>
#include <QVariant>

class Connection;

// Statements of a test's own fixture, run on a connection of the test.
void execSql(Connection &connection, const QString &sql, const QVariantHash &params = {});
QVariant selectValue(Connection &connection, const QString &sql, const QVariantHash &params = {});
// A script written with the schema's type tokens, as this connection's database spells it.
void execScript(Connection &connection, const QString &script);
// The row of `table` whose `key` holds `value` as a window that read it now shows it (a row
// of no values when none is stored).
ShownRow shownRow(Connection &connection, const QString &table, const QString &key,
                  const QVariant &value);
