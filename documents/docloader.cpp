/*
 * Reads stored documents back for editing and works out the day's document numbers. loadLines
 * refills the local work table from the server lines. readHeader maps one header row onto
 * DocHeader through the shared field table, and readPayment takes an amount from the ledger.
 * neighbourNumber and isPastLast share dayPrefix, which is the kind's prefix, a yyMMdd date and
 * OperatorId, followed by a four-digit serial.
 */
#include "docloader.h"

#include "dockind.h"
#include "queries.h"
#include "worktable.h"

#include "core/dbware.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"

namespace DocLoader {

namespace {

QString dayPrefix(const DocKind &kind, const QDate &today)
{
    // The date is always today's and the operator is the logged-in one, never taken from an
    // existing number.
    return kind.prefix + today.toString(QStringLiteral("yyMMdd")) + OperatorId;
}

} // namespace

void loadLines(const DocKind &kind, const QString &number)
{
    // One commit of the work file, not one per line: a document opens without waiting for the
    // disk at each line, and a failed load leaves the work table as it was.
    Transaction local(*dbhouse->adobd);
    WorkTable work(kind);
    work.clear();
    Dataset &q = prepareQuery(
        dbhouse->qcx,
        QStringLiteral("select * from %1 where %2= :number ").arg(kind.lineTable, kind.keyColumn));
    q.setParameter(QStringLiteral("number"), number);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        QVariantHash line;
        for (const QString &column : kind.loadColumns) {
            const Field field = q.field(column);
            // sfzx and qx are converted to a boolean and an integer for the work table; other
            // columns pass through as stored.
            if (column == QLatin1String("sfzx"))
                line.insert(column, field.asBoolean());
            else if (column == QLatin1String("qx"))
                line.insert(column, field.asInteger());
            else
                line.insert(column, field.value());
        }
        work.insertLine(line);
    }
    q.close();
    // Committed only after every line is inserted.
    local.commit();
}

std::optional<DocHeader> readHeader(const DocKind &kind, const QString &number)
{
    Dataset &q = prepareQuery(dbhouse->qy, QStringLiteral("select * from %1 where %2= :number ")
                                               .arg(kind.headerTable, kind.keyColumn));
    q.setParameter(QStringLiteral("number"), number);
    q.open();
    // Both paths close the dataset, since qy is shared with readPayment.
    if (q.isEmpty()) {
        q.close();
        return std::nullopt;
    }
    using Type = DocHeaderField::Type;
    DocHeader header;
    for (const DocHeaderField &field : DocHeaderFields()) {
        // Fields the kind doesn't keep stay at DocHeader's defaults, so debts and paid remain zero
        // for kinds without debts.
        if (!field.isKeptBy(kind))
            continue;
        const Field value = q.field(field.columnOf(kind));
        if (field.isText())
            header.*field.text = value.asString();
        else if (field.type == Type::Date)
            header.date = value.asDate();
        else
            header.*field.amount = value.asFloat();
    }
    // version holds the row's savetoken, which later saves and deletes compare against.
    header.version = q.field(QStringLiteral("savetoken")).asString();
    q.close();
    return header;
}

std::optional<double> readPayment(const QString &number, bool ownRowOnly)
{
    Dataset &q = prepareQuery(
        dbhouse->qy, ownRowOnly ? QStringLiteral("select * from dd_hkb where qkdh= :qkdh and xh= "
                                                 ":xh order by zddh  ")
                                : QStringLiteral("select * from dd_hkb where qkdh= :qkdh order "
                                                 "by zddh  "));
    q.setParameter(QStringLiteral("qkdh"), number);
    if (ownRowOnly)
        q.setParameter(QStringLiteral("xh"), 1);
    q.open();
    std::optional<double> paid;
    if (!q.isEmpty())
        paid = q.field(QStringLiteral("hkje")).asFloat();
    q.close();
    return paid;
}

QString neighbourNumber(const DocKind &kind, const QString &number, int step, const QDate &today)
{
    // The serial is read from index 11 of the given number but rebuilt on today's prefix. For
    // example, serial 0005 with step -1 gives 0004, while step -5 gives 0 and so an empty result.
    const int serial = number.mid(11, 4).toInt() + step;
    if (serial <= 0 || serial > 9999)
        return {};
    return dayPrefix(kind, today) + QString::number(serial).rightJustified(4, QLatin1Char('0'));
}

bool isPastLast(const DocKind &kind, const QString &number, const QDate &today)
{
    Dataset &q =
        prepareQuery(dbhouse->qsum, QStringLiteral("select max(%1) as expr1001 from %2 where "
                                                   "%1>= :lo and %1<= :hi ")
                                        .arg(kind.keyColumn, kind.headerTable));
    // A range of the day's serials, which the key's index serves, unlike a LIKE on the prefix.
    const QString prefix = dayPrefix(kind, today);
    // Fixed-width bounds compare as strings, so max finds the day's highest serial of this
    // operator.
    q.setParameter(QStringLiteral("lo"), prefix + QStringLiteral("0000"));
    q.setParameter(QStringLiteral("hi"), prefix + QStringLiteral("9999"));
    q.open();
    const QString last = q.field(QStringLiteral("expr1001")).asString();
    q.close();
    // The comparison is by string; when the day has no number at all, any number counts as past
    // the last.
    return last.isEmpty() || number > last;
}

} // namespace DocLoader
