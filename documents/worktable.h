#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

struct DocHeader;
struct DocKind;

// The work lines as a save reads them: the columns' names (lower case) once, and each line's
// values in their order, so that a column is found once per save instead of once per line.
struct WorkLines
{
    QStringList columns;
    QList<QVariantList> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    qsizetype size() const { return rows.size(); }
    // The position of a column; -1 when the table has none.
    qsizetype column(const QString &name) const { return columns.indexOf(name); }
    // A line's value at a position; null for -1.
    const QVariant &value(qsizetype line, qsizetype position) const
    {
        static const QVariant none;
        return position < 0 ? none : rows.at(line).at(position);
    }
};

// The work lines of the one document an editor holds, in the workstation's local file.
class WorkTable
{
public:
    explicit WorkTable(const DocKind &kind) : m_kind(kind) {}

    struct Totals
    {
        double quantity = 0;
        qint64 amountCents = 0; // the lines' exact sum in cents, as the document's total
        double tax = 0;
    };

    void clear();
    void insertLine(const QVariantHash &values); // the named columns; the rest take defaults
    void deleteLine(qint64 iid);
    Totals totals() const;
    // Every line, in entry order, each as its columns by name.
    QList<QVariantHash> lines() const;
    // The same by position: only the columns named that the table has, or every column when
    // none are named.
    WorkLines values(const QStringList &named = {}) const;
    // The header into every line, as the save and the printouts do.
    void stamp(const DocHeader &header, const QString &operatorName);

private:
    const DocKind &m_kind;
};

// The amount of the entry row while quantity or price are typed: "0" when either box is empty
// or "0", their product in general number format, or the current amount when either is not a
// number.
QString LineAmountText(const QString &quantity, const QString &price, const QString &current);
