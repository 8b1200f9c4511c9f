/*
 * prepareQuery resets a data-module dataset before it gets new SQL, and fillChoices uses it to
 * fill a filter drop-down.
 */
#include "queries.h"

#include "core/dbware.h"
#include "platform/db/dataset.h"

#include <QComboBox>

Dataset &prepareQuery(Dataset *dataset, const QString &sql)
{
    dataset->close();
    dataset->clearParameters();
    dataset->setSql(sql);
    return *dataset;
}

void fillChoices(QComboBox *box, const QString &sql, const QString &column)
{
    Dataset *q = &prepareQuery(dbhouse->qcx, sql);
    q->open();
    box->clear();
    // The leading entry makes index 0 the no-filter choice, which is selected once the rows are
    // added.
    box->addItem(QStringLiteral("所有"));
    for (q->first(); !q->eof(); q->next())
        box->addItem(q->field(column).asString());
    q->close();
    box->setCurrentIndex(0);
}
