#pragma once

#include <QDialog>

class ListGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The grid's find dialog: it stays open beside the grid, and each "查找下一个" moves the grid
// to the next row holding the text.
class GridFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridFindDialog(ListGrid *grid);

    // Fills the column choice afresh from the grid's shown columns.
    void prepare();
    bool findNext();

private:
    ListGrid *m_grid;
    QLineEdit *m_text;
    QComboBox *m_column;
    QComboBox *m_match;
    QCheckBox *m_caseSensitive;
    QLabel *m_status;
};
