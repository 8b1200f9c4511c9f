#include "sequence.h"

#include "connection.h"
#include "statement.h"

namespace Sequence {

qint64 next(Connection &connection, const QString &sequence)
{
    if (connection.dialect() == DbDialect::Postgres)
        return Statement(connection, QStringLiteral("select nextval('%1')").arg(sequence))
            .scalar()
            .toLongLong();
    // SQLite has no sequences: the autoincrement key of a table never hands out a number
    // twice, even after its rows are gone, so only the newest row is kept.
    const qint64 number =
        Statement(connection,
                  QStringLiteral("insert into %1 default values returning seq").arg(sequence))
            .scalar()
            .toLongLong();
    Statement(connection, QStringLiteral("delete from %1 where seq< :seq").arg(sequence))
        .bind(0, number)
        .exec();
    return number;
}

} // namespace Sequence
