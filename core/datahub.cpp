/*
 * Looks up, reopens and creates the data module's datasets by name; shared() accepts only a direct
 * child on the server connection, so refresh() throws for local or unknown names.
 */
#include "datahub.h"

#include "dbware.h"

#include <stdexcept>

namespace DataHub {

Dataset *shared(const QString &name)
{
    auto *dataset = dbhouse->findChild<Dataset *>(name, Qt::FindDirectChildrenOnly);
    if (!dataset || dataset->connection() != dbhouse->adoconn)
        throw std::invalid_argument("no shared dataset named " + name.toStdString());
    return dataset;
}

void refresh(const QString &name)
{
    Dataset *dataset = shared(name);
    if (dataset->isActive())
        dataset->reopen();
}

Dataset *own(const QString &name, QObject *owner)
{
    return new Dataset(dbhouse->adoconn, name, owner);
}

} // namespace DataHub
