#pragma once

#include <QString>
#include <QVariant>

class Connection;

// Changes one line of a built statement on the workstation and works that party's balances out
// again from its own lines: each month's subtotal, the total and the summary, all in cents. The
// server is not touched. Empty amounts are given as null values. Throws DbError.
void EditStatementLine(Connection &local, qint64 iid, const QVariant &je, const QVariant &yfkje,
                       const QVariant &qkje, const QString &bzsm);
