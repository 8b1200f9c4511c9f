#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>

class Connection;
class QSqlQuery;
class RowStore;

// Where an open dataset reads its rows from. On SQLite the rows are read straight from the
// statement into the row store; the driver's way through a QVariant per value costs more than
// the rest of the fetch together.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual QStringList columnNames() const = 0;
    virtual bool next() = 0; // throws DbError
    virtual void store(RowStore &store, int row) = 0;

    // Runs the select; throws DbError.
    static std::unique_ptr<RowSource> open(Connection &connection, const QString &sql,
                                           const QHash<QString, QVariant> &parameters,
                                           bool forwardOnly);
};
