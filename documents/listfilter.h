#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <initializer_list>
#include <utility>

class Dataset;

// The statement of a list or query window, built clause by clause from its filter boxes with
// every value a bound parameter; the clauses are joined by "and".
class ListFilter
{
public:
    enum class Match { Starts, Contains };

    // A condition with its one parameter.
    void add(const QString &condition, const QString &parameter, const QVariant &value);
    // Rows where any of the columns matches the text, each column its own parameter. An empty
    // text adds nothing: a pattern of "%" alone would pass every stored row (their codes are
    // never null) yet mislead the planner about how many rows pass.
    void addSearch(const QString &text,
                   std::initializer_list<std::pair<const char *, Match>> columns);
    // The date range of two boxes (empty: no limit); false, with a message, when a box holds
    // no date.
    bool addDates(const QString &from, const QString &to);

    // " where …", or nothing when no box filters.
    QString where() const;
    // The statement on the dataset with the filter's parameters.
    void prepare(Dataset *dataset, const QString &sql) const;

private:
    QStringList m_conditions;
    QVariantHash m_parameters;
};
