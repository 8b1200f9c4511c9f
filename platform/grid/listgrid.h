#pragma once

#include "gridcolumn.h"

#include <QWidget>

class Dataset;
class GridFindDialog;
class GridFooter;
class GridHeader;
class GridModel;
class GridView;

// The list grid of every list window and document editor. A window declares its columns and
// hands over its dataset:
//
//   dbgrid3 = new ListGrid(this);
//   dbgrid3->setColumns({{.fieldName = "khbh", .title = "客户编号", .width = 90,
//                         .footer = GridColumn::Footer::Text, .footerText = "合计："},
//                        {.fieldName = "qcqkje", .title = "期初欠款", .width = 100,
//                         .displayFormat = "0.00", .footer = GridColumn::Footer::Sum}});
//   dbgrid3->setDataset(dbhouse->qkhcx);
//
// The grid's current row is the dataset's current row, both ways. A click on a sortable
// column title sorts the loaded rows (with Ctrl held, by that column too); Ctrl+F opens the
// find dialog; one wheel step over the focused grid moves the current row by one.
class ListGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    void setColumnVisible(int column, bool visible);
    int columnWidth(int column) const; // as shown, after the operator's resizing
    // Widens the column, if need be, so that a cell holding `text` shows it whole.
    void fitColumnToText(int column, const QString &text);
    // Keeps the grid at least as wide as its shown columns, so that none runs past its edge.
    void fitWidthToColumns();

    void setDataset(Dataset *dataset);
    Dataset *dataset() const;

    GridModel *model() const { return m_model; }
    GridView *view() const { return m_view; }

    // Posts what the operator typed into the grid: an open cell editor and the dataset's
    // pending edit. Throws what the post throws.
    void postEdit();

    void setSumListActive(bool active);
    void setEnterMovesToNextColumn(bool on);

public slots:
    void showFindDialog();

signals:
    void cellClicked(int row, int column);
    void columnExited(int column);

private:
    void titleClicked(int column);
    void followDataset(int row);
    void updateFooterVisibility();

    GridModel *m_model;
    GridView *m_view;
    GridHeader *m_header;
    GridFooter *m_footer;
    GridFindDialog *m_findDialog = nullptr;
    Dataset *m_dataset = nullptr;
    bool m_following = false;
};
