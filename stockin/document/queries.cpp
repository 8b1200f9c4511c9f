/*
 * Resets a dataset for new SQL: closes it, drops parameters, sets text.
 */
#include "queries.h"

#include "platform/db/dataset.h"

Dataset &prepareQuery(Dataset *dataset, const QString &sql)
{
    dataset->close();
    dataset->clearParameters();
    dataset->setSql(sql);
    return *dataset;
}
