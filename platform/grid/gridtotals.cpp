/*
 * Works out a dataset's row count and column sums, either with one aggregate query over the
 * dataset's own statement or by adding up all fetched rows with decimal sums.
 */
#include "gridtotals.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"
#include "platform/db/valuetext.h"
#include "platform/text/decimalsum.h"

namespace {

bool fromDatabase(Dataset &dataset, const QList<int> &fields, GridTotals &totals)
{
    // For fields named a and b this builds "select count(*) as n,sumdecimal(a) as s0,sumdecimal(b)
    // as s1 from (statement) q". The statement's ordering is taken out and its parameters are
    // passed on by name.
    QStringList terms{QStringLiteral("count(*) as n")};
    for (int i = 0; i < fields.size(); ++i)
        terms
            << QStringLiteral("sumdecimal(%1) as s%2").arg(dataset.fieldName(fields.at(i))).arg(i);
    try {
        Dataset query(dataset.connection(), QStringLiteral("gridtotals"));
        query.setSql(QStringLiteral("select %1 from (%2) q")
                         .arg(terms.join(QLatin1Char(',')), SqlText::withoutOrder(dataset.sql())));
        const ParameterList &parameters = dataset.parameters();
        for (qsizetype i = 0; i < parameters.size(); ++i)
            query.setParameter(parameters.name(i), parameters.value(i));
        query.open();
        totals.count = query.field(QStringLiteral("n")).asLargeInt();
        for (int i = 0; i < fields.size(); ++i)
            totals.sums[size_t(i)] = query.field(QStringLiteral("s%1").arg(i)).asFloat();
        return true;
    } catch (const DbError &) {
        return false; // a calculated field or a statement that cannot be nested
    }
}

double toDouble(const QVariant &value)
{
    // Text values are read as numbers through ValueText; text that does not read as a number
    // counts as 0.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = ValueText::toNumber(value.toString(), &ok);
        return ok ? d : 0;
    }
    return value.toDouble();
}

void fromRows(Dataset &dataset, const QList<int> &fields, GridTotals &totals)
{
    dataset.fetchAll();
    totals.count = dataset.fetchedCount();
    std::vector<DecimalSum> sums(size_t(fields.size()));
    for (int row = 0; row < totals.count; ++row)
        for (int i = 0; i < fields.size(); ++i)
            sums[size_t(i)].add(toDouble(dataset.valueAt(row, fields.at(i))));
    for (size_t i = 0; i < sums.size(); ++i)
        totals.sums[i] = sums[i].value();
}

} // namespace

GridTotals GridTotals::of(Dataset &dataset, const QList<int> &fields)
{
    GridTotals totals;
    totals.sums.assign(size_t(fields.size()), 0.0);
    // The database is asked only while rows remain unfetched. Otherwise, or if that query fails,
    // the sums restart at zero and the rows are added up, after fetching the rest.
    if (!dataset.canFetchMore() || !fromDatabase(dataset, fields, totals)) {
        totals.sums.assign(size_t(fields.size()), 0.0);
        fromRows(dataset, fields, totals);
    }
    return totals;
}
