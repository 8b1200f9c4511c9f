#pragma once

#include "parameterlist.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Connection;
class ParameterValues;
class RowStore;

// Where an open dataset reads its rows from: straight from the driver's handle into the row
// store; the driver's way through a QVariant per value costs more than the rest of the fetch
// together.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Waits for the rows of a statement sent ahead (send()); does nothing for any other.
    virtual void receive() {}
    virtual QStringList columnNames() const = 0;
    virtual bool next() = 0; // throws DbError
    // The current row's values, or only those of the selected columns: the store's column k
    // takes the row's column columns[k].
    virtual void store(RowStore &store, int row) = 0;
    void select(std::vector<int> columns) { m_selected = std::move(columns); }
    // The rows the statement inserted, changed or deleted; known once its rows are read.
    virtual qint64 rowsAffected() const = 0;

    // Runs a select; throws DbError.
    static std::unique_ptr<RowSource> open(Connection &connection, const QString &sql,
                                           const ParameterList &parameters, bool forwardOnly);
    // Runs any statement through the connection's prepared statements (the rows it returns, if
    // any, are read as from a select); throws DbError.
    static std::unique_ptr<RowSource> run(Connection &connection, const QString &sql,
                                          const ParameterList &parameters);
    // Runs any statement to its end the same way, its rows (if any) unread; the rows it
    // affected. Throws DbError.
    static qint64 execute(Connection &connection, const QString &sql,
                          const ParameterList &parameters);
    // The same as run() with values converted already, given in the order of `names`: each distinct
    // ":name" of the text in the order it first occurs (PreparedStatements::postgresText).
    // The values stay bound until the row source ends.
    static std::unique_ptr<RowSource> run(Connection &connection, const QString &sql,
                                          const QStringList &names, const ParameterValues &values);
    // Sends a statement as run() takes it, without waiting: the server works on it while the
    // program goes on, and receive() waits for its rows. The connection takes no other
    // statement meanwhile. Null on SQLite, which works only while the program waits: run it.
    static std::unique_ptr<RowSource> send(Connection &connection, const QString &sql,
                                           const QStringList &names, const ParameterValues &values);
    // Runs one statement once for each row of values of `names`, on PostgreSQL sent without
    // waiting for each run's answer, a round trip for each thousand runs; the shared values
    // hold for the names a row lacks. Returns the rows each run affected; throws DbError when
    // any run fails.
    static QList<qint64> runBatch(Connection &connection, const QString &sql,
                                  const ParameterList &shared, const QStringList &names,
                                  const QList<QVariantList> &rows);
    // One statement of several batches run together, as runBatch() takes it.
    struct Batch
    {
        QString sql;
        ParameterList shared;
        QStringList names;
        QList<QVariantList> rows;
    };
    // Runs the batches one after the other, on PostgreSQL as runBatch() sends one, a round trip
    // for each thousand runs of them all: the server runs each statement only after those
    // before it, and nothing between them waits for an answer. Returns the rows each run
    // affected, batch by batch; throws DbError when any run fails.
    static QList<QList<qint64>> runBatches(Connection &connection, const QList<Batch> &batches);

protected:
    // The columns store() writes: all, in order, when none were selected.
    int storedCount(int columns) const
    {
        return m_selected.empty() ? columns : static_cast<int>(m_selected.size());
    }
    int storedColumn(int k) const
    {
        return m_selected.empty() ? k : m_selected[static_cast<size_t>(k)];
    }

private:
    std::vector<int> m_selected;
};
