#include "worktable.h"

#include "docheader.h"
#include "dockind.h"
#include "queries.h"

#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"

void WorkTable::clear()
{
    prepareQuery(dbhouse->qupbd,
                 QStringLiteral("delete from ") + m_kind.workTable + QLatin1Char(' '))
        .execute();
}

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

WorkTable::Totals WorkTable::totals() const
{
    Dataset &q = prepareQuery(dbhouse->qsumbd, m_kind.workTotalsSql);
    q.open();
    Totals totals;
    totals.quantity = q.field(QStringLiteral("expr1001")).asFloat();
    totals.amount = q.field(QStringLiteral("expr1002")).asFloat();
    if (q.fieldIndex(QStringLiteral("expr1003")) >= 0)
        totals.tax = q.field(QStringLiteral("expr1003")).asFloat();
    q.close();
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

WorkLines WorkTable::values() const
{
    Dataset &q = prepareQuery(dbhouse->qcxbd, QStringLiteral("select * from ") + m_kind.workTable +
                                                  QStringLiteral(" order by iid "));
    q.open();
    WorkLines work;
    const int columns = q.fieldCount();
    for (int c = 0; c < columns; ++c)
        work.columns << q.fieldName(c).toLower();
    for (q.first(); !q.eof(); q.next()) {
        QVariantList row(columns);
        QVariant *cell = row.data();
        for (int c = 0; c < columns; ++c)
            cell[c] = q.value(c);
        work.rows.append(std::move(row));
    }
    q.close();
    return work;
}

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
