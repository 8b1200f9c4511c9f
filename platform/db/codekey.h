#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// Goods and partner codes as the database compares them. The code columns are case-blind (the
// schema's T): collate nocase on SQLite, which folds the ASCII letters only, and citext on
// PostgreSQL, which folds each letter as lower() does under the database's character type (the
// ASCII letters only in C or POSIX, each letter's own lower case in a UTF-8 locale, as that
// locale's tables say). The connection learns the server's folding as it opens (serverfolding.h)
// and refuses a database that folds otherwise than letter by letter. The program decides with
// these alone whether two codes are one and in which order codes are locked, never with a
// folding of its own.
namespace CodeKey {

// Each code point that a database lowers, with what it lowers to; every other stays as it is.
class Folding
{
public:
    // The ASCII letters only.
    static Folding asciiOnly();
    // From code points each followed by what it lowers to, as the server lists them.
    static Folding fromPairs(const QString &pairs);

    QString key(const QString &code) const;

private:
    QHash<char32_t, char32_t> m_lower;
};

// Two codes are one exactly when their keys are equal; keys in ascending order are the codes'
// lock order.
QString of(const Connection &server, const QString &code);
bool same(const Connection &server, const QString &a, const QString &b);
// The positions of `codes` in lock order, one of each set of codes that are one (the first).
QList<qsizetype> distinctInOrder(const Connection &server, const QStringList &codes);

} // namespace CodeKey
