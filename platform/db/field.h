#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class Dataset;

// A column of the current row of a dataset, read as the type the caller needs. A null value
// reads as "", 0, false or an invalid date. The reads of the common types are inline, at the end
// of dataset.h: a list reads them for every value of every row.
class Field
{
public:
    Field(Dataset *dataset, int column) : m_dataset(dataset), m_column(column) {}

    QString name() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const;

    // Only while the dataset is being edited or appended.
    void setValue(const QVariant &value);

private:
    int storedRow() const;
    // The value read whole and converted, when it is not stored as the type asked for.
    QString convertedString() const;
    double convertedFloat() const;
    qint64 convertedLargeInt() const;

    Dataset *m_dataset;
    int m_column;
};
