/*
 * Reads and writes the kind's table of work lines. Deletes, inserts and updates go through the
 * data module's datasets, with SQL built from the kind's table and column names. values() reads
 * through a RowSource on adobd in iid order, and lines() and totals() are built on top of it.
 */
#include "worktable.h"

#include "docheader.h"
#include "dockind.h"
#include "queries.h"

#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/db/rowsource.h"
#include "platform/db/rowstore.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"

#include <memory>
#include <vector>

// There is no where clause, so every line of the work table is removed.
void WorkTable::clear()
{
    prepareQuery(dbhouse->qupbd,
                 QStringLiteral("delete from ") + m_kind.workTable + QLatin1Char(' '))
        .execute();
}

// Columns and parameter marks are both built from the hash's keys, so every key must name a column
// of the table. Both loops walk the same unchanged hash, so the columns, marks and bound values
// stay in the same order.
void WorkTable::insertLine(const QVariantHash &values)
{
    QStringList columns, marks;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    Dataset &q =
        prepareQuery(dbhouse->qinsbd, QStringLiteral("insert into %1(%2) values(%3)")
                                          .arg(m_kind.workTable, columns.join(QLatin1Char(',')),
                                               marks.join(QLatin1Char(','))));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.setParameter(it.key(), it.value());
    q.execute();
}

void WorkTable::deleteLine(qint64 iid)
{
    Dataset &q = prepareQuery(dbhouse->qupbd, QStringLiteral("delete from ") + m_kind.workTable +
                                                  QStringLiteral(" where iid= :iid "));
    q.setParameter(QStringLiteral("iid"), iid);
    q.execute();
}

// Quantity and tax come from the kind's totals SQL, read by the generated field names expr1001 and
// expr1003; tax is read only when that field exists. The amount is summed in cents from each
// line's je through Money::centsOfSum, which is how stage computes its amount too.
WorkTable::Totals WorkTable::totals() const
{
    Dataset &q = prepareQuery(dbhouse->qsumbd, m_kind.workTotalsSql);
    q.open();
    Totals totals;
    totals.quantity = q.field(QStringLiteral("expr1001")).asFloat();
    if (q.fieldIndex(QStringLiteral("expr1003")) >= 0)
        totals.tax = q.field(QStringLiteral("expr1003")).asFloat();
    q.close();
    const WorkLines amounts = values({QStringLiteral("je")});
    QList<double> lineAmounts;
    lineAmounts.reserve(amounts.size());
    // Each row holds only the je column, so its first value is the line's amount.
    for (const QVariantList &row : amounts.rows)
        lineAmounts << row.constFirst().toDouble();
    totals.amountCents = Money::centsOfSum(lineAmounts);
    return totals;
}

QList<QVariantHash> WorkTable::lines() const
{
    const WorkLines work = values();
    QList<QVariantHash> lines;
    lines.reserve(work.size());
    for (const QVariantList &row : work.rows) {
        QVariantHash line;
        line.reserve(work.columns.size());
        for (qsizetype c = 0; c < work.columns.size(); ++c)
            line.insert(work.columns.at(c), row.at(c));
        lines << line;
    }
    return lines;
}

// Source column names are lowered before they are compared, so `named` must be lower case. With
// source columns IID, JE and SL and named {je}, kept holds position 1 and columns holds "je".
WorkLines WorkTable::values(const QStringList &named) const
{
    // Read straight from the statement: only the columns asked for are converted.
    const std::unique_ptr<RowSource> source = RowSource::open(
        *dbhouse->adobd,
        QStringLiteral("select * from ") + m_kind.workTable + QStringLiteral(" order by iid "), {},
        true);
    source->receive();
    WorkLines work;
    std::vector<int> kept;
    const QStringList names = source->columnNames();
    for (int c = 0; c < names.size(); ++c) {
        const QString name = names.at(c).toLower();
        if (named.isEmpty() || named.contains(name)) {
            work.columns << name;
            kept.push_back(c);
        }
    }
    source->select(kept);
    RowStore store(static_cast<int>(kept.size()));
    // An empty selection would store every column: then only the lines are counted.
    int count = 0;
    // Rows are counted as they are pulled. With nothing kept, no row is stored, and the loop below
    // still builds `count` rows with no values.
    for (; source->next(); ++count)
        if (!kept.empty())
            source->store(store, store.appendRow());
    work.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList row(store.columns());
        QVariant *cell = row.data();
        for (int c = 0; c < store.columns(); ++c)
            cell[c] = store.get(r, c);
        work.rows.append(std::move(row));
    }
    return work;
}

// Each stamp column of every line is set to the value HeaderColumnValue derives from the header.
// There is no where clause, so all lines get the same values.
void WorkTable::stamp(const DocHeader &header, const QString &operatorName)
{
    QStringList sets;
    for (const QString &column : m_kind.stampColumns)
        sets << column + QStringLiteral("= :") + column;
    Dataset &q = prepareQuery(dbhouse->qupbd, QStringLiteral("update ") + m_kind.workTable +
                                                  QStringLiteral(" set ") +
                                                  sets.join(QLatin1Char(',')) + QLatin1Char(' '));
    for (const QString &column : m_kind.stampColumns)
        q.setParameter(column, HeaderColumnValue(m_kind, header, column, operatorName));
    q.execute();
}

// Quantity "2" with price "0" gives "0" without any parsing. Quantity "2" with price "abc" returns
// `current` unchanged. A price of "0.0" is not caught by the first check and is multiplied as a
// number.
QString LineAmountText(const QString &quantity, const QString &price, const QString &current)
{
    const auto emptyOrZero = [](const QString &t) {
        return t.isEmpty() || t == QLatin1String("0");
    };
    if (emptyOrZero(quantity) || emptyOrZero(price))
        return QStringLiteral("0");
    bool okQuantity = false, okPrice = false;
    const double q = ValueText::toNumber(quantity, &okQuantity);
    const double p = ValueText::toNumber(price, &okPrice);
    if (!okQuantity || !okPrice)
        return current;
    return ValueText::number(q * p);
}
