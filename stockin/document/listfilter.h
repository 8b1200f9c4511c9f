#pragma once

#include <QString>
#include <QVariantHash>

class Dataset;

// The statement of a list or query window, built clause by clause from its filter boxes with
// every value a bound parameter.
class ListFilter
{
public:
    explicit ListFilter(const QString &condition) : m_condition(condition) {}

    void add(const QString &clause, const QString &parameter, const QVariant &value);
    // The date range of two boxes (empty: no limit); false, with a message, when a box holds
    // no date.
    bool addDates(const QString &from, const QString &to);

    QString condition() const { return m_condition; }
    // The statement on the dataset with the filter's parameters.
    void prepare(Dataset *dataset, const QString &sql) const;

private:
    QString m_condition;
    QVariantHash m_parameters;
};
