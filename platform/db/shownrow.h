#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

class Connection;
class Dataset;
class Statement;

// A stored row as a window read it: the key that names it and the values the window shows. A
// delete that names a row by its key removes it only while the row still holds those values,
// so that a row changed since, or deleted and its key given to a newer row, is never removed in
// place of the one the operator chose.
class ShownRow
{
public:
    ShownRow(const QString &table, const QVariantHash &key, const QVariantHash &values);
    // The current row of `list`, which reads rows of `table`: its `key` columns, and the values
    // of `columns` (every column the list reads from the database when none are named).
    static ShownRow current(const Dataset &list, const QString &table, const QStringList &key,
                            const QStringList &columns = {});

    // What the operator reads when the row is not stored as shown any more.
    static QString staleMessage();

    // As shown; key columns included.
    QVariant value(const QString &column) const;

    // Whether the row is still stored as shown. It is locked first (a write that changes
    // nothing), so that it stays as read until the caller's transaction ends. Throws DbError.
    bool isStored(Connection &connection) const;
    // Deletes the row while it is stored as shown, in the caller's transaction (in one of its
    // own when none is open); false, with nothing changed, when it was changed or deleted since.
    // Throws DbError.
    bool remove(Connection &connection) const;

private:
    QString keyCondition() const;
    Statement &bindKey(Statement &statement) const;

    QString m_table;
    QVariantHash m_key;
    QVariantHash m_values;
};
