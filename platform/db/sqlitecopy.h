#pragma once

#include <QString>

class Connection;

// Writes a copy of the connection's SQLite database to `path`, whole: into a file beside it that
// is renamed into place once complete, readable by its owner only, as the database is. Run
// inside the connection's write transaction before it changes anything, the copy is the
// database as the last commit left it. Throws DbError.
void copySqliteDatabase(Connection &connection, const QString &path);
