#pragma once

#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <functional>
#include <vector>

class Dataset;

// The rows of a dataset as a list grid shows them. Rows are fetched as the grid scrolls to
// them; tick boxes are held here per key value, never in the dataset; footer sums come from
// the database while rows remain unfetched and from the fetched rows otherwise.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct SortKey
    {
        int column;
        bool ascending;
    };

    explicit GridModel(QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &fieldName) const;
    void setColumnVisible(int column, bool visible);

    // A cell of a fetched row: its value (the edit in progress on the current row) and the
    // text the grid shows for it.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    void fetchAll();

    void setRowColor(std::function<QColor(int row)> rowColor);

    // Footer: static texts always; sums and counts only while the sum list is active.
    void setSumListActive(bool active);
    bool isSumListActive() const { return m_sumListActive; }
    QString footerText(int column); // works the totals out when they are not yet known
    bool hasFooterTotals() const { return m_footerValid; }

    // Ticks of the first tick column.
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    QList<int> tickedRows();                               // every ticked row, in grid order
    int tickCount() const { return int(m_ticked.size()); } // ticked keys, shown or not
    void setAllTicked(bool ticked);                        // every row shown
    void clearTicks();

    // Sorting of the loaded rows; a new key replaces the others unless added to them.
    void sortBy(int column, bool ascending, bool addKey = false);
    const QList<SortKey> &sortKeys() const { return m_sortKeys; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void footerChanged();
    // A number cell refused what was typed into it and keeps its value.
    void editRefused(const QModelIndex &index);

private:
    int fieldIndex(int column) const;
    int tickColumn() const;
    QString tickKey(int row) const;
    bool editValue(int row, int column, const QVariant &input);
    // Why a number column does not take `text`, or "" with the number read.
    QString refusal(int column, const QString &text, double *number) const;
    void resetRows();
    void invalidateFooter();
    void computeFooter();

    Dataset *m_dataset = nullptr;
    QList<GridColumn> m_columns;
    mutable std::vector<int> m_fieldIndexes; // empty until resolved against the open dataset
    int m_rows = 0;
    std::function<QColor(int)> m_rowColor;
    QSet<QString> m_ticked;
    QList<SortKey> m_sortKeys;
    bool m_sorting = false;
    bool m_sumListActive = true;
    bool m_footerValid = false;
    QStringList m_footer;
};
