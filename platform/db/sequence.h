#pragma once

#include <QString>

class Connection;

// Numbers drawn from a sequence that the schema creates with {SEQUENCE}: a sequence on
// PostgreSQL, a table with an autoincrement key on SQLite.
namespace Sequence {

// The sequence's next number, higher than every one a committed transaction drew. Throws DbError.
qint64 next(Connection &connection, const QString &sequence);

} // namespace Sequence
