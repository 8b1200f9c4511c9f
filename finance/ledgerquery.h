#pragma once

#include <QString>
#include <QVariantHash>

class Dataset;
class QLineEdit;

// The ledger rows of one kind that a list or query window shows, and their total: a partner
// condition, the registration dates of the period boxes (both ends included, an empty box
// leaves its end open), and the kind.
class LedgerQuery
{
public:
    LedgerQuery(const QString &partnerCondition, const QVariantHash &partnerParams);

    // False, after telling the operator, when a box holds something that is not a date.
    bool setPeriod(QLineEdit *start, QLineEdit *end);
    void setKind(const QString &bz);

    void openList(Dataset *list, const QString &orderBy) const;
    double total(Dataset *sum) const;

private:
    QString m_condition;
    QVariantHash m_params;
};
