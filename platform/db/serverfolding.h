#pragma once

#include "codekey.h"

#include <QString>

class QSqlDatabase;

// How a PostgreSQL database compares codes: citext lowers both sides as lower() does under the
// database's character type, and compares what it gets. The program follows that only where
// lower() turns each code point into one code point by a table (libc's locales, the builtin C and
// C.UTF-8), and learns the table from the server.
namespace ServerFolding {

// What the session's database says of its text, selected from `pg_database d` for the current
// database by the columns characterColumns() lists, in that order.
struct Character
{
    QString database;
    QString encoding;
    QString provider; // "c" libc, "i" ICU, "b" builtin
    QString ctype;
    QString locale; // ICU's or the builtin's
    QString serverVersion;
};
QString characterColumns();

// Why the program cannot follow the database's comparison, naming what to change; empty when it
// can.
QString refusal(const Character &character);

// The database's folding, asked of the server once per server and character type in the process.
// False with `error` set when it cannot be learned or followed.
bool learn(QSqlDatabase &db, const QString &server, const Character &character,
           CodeKey::Folding &folding, QString &error);

} // namespace ServerFolding
