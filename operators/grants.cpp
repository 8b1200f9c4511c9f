/*
 * Writes the rows of yhqxb, each linking a loginuser code to a function name and its caption. All
 * three functions use the shared dbhouse->cx, close it first and run one parameter-bound
 * statement.
 */
#include "grants.h"

#include "core/dbware.h"

namespace OperatorGrants {

void insert(const QString &code, const QString &function, const QString &caption)
{
    Dataset *cx = dbhouse->cx;
    cx->close();
    // Nothing is checked first, so granting the same function twice leaves two rows.
    cx->setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)") +
               QStringLiteral(" values(:t0,:t1,:t2)"));
    cx->setParameter(QStringLiteral("t0"), code);
    cx->setParameter(QStringLiteral("t1"), function);
    cx->setParameter(QStringLiteral("t2"), caption);
    cx->execute();
}

void removeAll(const QString &code)
{
    Dataset *cx = dbhouse->cx;
    cx->close();
    // Removes every row of the code; a code with no rows is no error.
    cx->setSql(QStringLiteral("delete from yhqxb where loginuser=:ssw2"));
    cx->setParameter(QStringLiteral("ssw2"), code);
    cx->execute();
}

void move(const QString &from, const QString &to)
{
    Dataset *cx = dbhouse->cx;
    cx->close();
    // Moves every row of from; rows already held by to stay, so both sets merge.
    cx->setSql(QStringLiteral("update yhqxb set loginuser= :tt0 where loginuser= :tt1"));
    cx->setParameter(QStringLiteral("tt0"), to);
    cx->setParameter(QStringLiteral("tt1"), from);
    cx->execute();
}

} // namespace OperatorGrants
