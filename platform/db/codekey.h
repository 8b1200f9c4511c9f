#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class DbDialect;

// Goods and partner codes as the database compares them: the code columns are case-blind (the
// schema's T), citext on PostgreSQL, which folds every letter as lower() does in the database's
// locale (each letter's own lower case in the UTF-8 locales), and collate nocase on SQLite, which
// folds the ASCII letters only. The program decides with these alone whether two codes are one
// and in which order codes are locked, never with a folding of its own.
namespace CodeKey {

// Two codes are one exactly when their keys are equal; keys in ascending order are the codes'
// lock order.
QString of(DbDialect dialect, const QString &code);
bool same(DbDialect dialect, const QString &a, const QString &b);
// The positions of `codes` in lock order, one of each set of codes that are one (the first).
QList<qsizetype> distinctInOrder(DbDialect dialect, const QStringList &codes);

} // namespace CodeKey
