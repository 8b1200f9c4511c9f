#pragma once

#include <QTableView>

// The table of a list grid: one wheel step moves the current row by one, as the arrow keys do;
// Ctrl+F asks for the find dialog; Enter may move to the next column, also from an open cell
// editor, whose text it hands to the model first. Tab and Shift+Tab leave the grid for the
// window's next and previous control, also from an open cell editor, keeping what was typed;
// the arrows and Page keys move within it. A key typed into an editable cell replaces its text;
// Backspace and Delete open it empty.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setEnterMovesToNextColumn(bool on) { m_enterMovesToNextColumn = on; }
    // Hands what is typed into an open cell editor to the model and closes the editor.
    void commitOpenEditor();

signals:
    void columnExited(int column);
    void findRequested();
    // Enter on the grid, no cell editor open and no move to the next column asked for: the
    // current row is chosen. Enter then goes no further; on a grid where nothing takes this
    // signal it goes on to the window, as a key the table does not use.
    void rowChosen();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void finishEditing(QWidget *editor);
    void moveToNextColumn();

    bool m_enterMovesToNextColumn = false;
};
