#pragma once

#include <QTableView>

// The table of a list grid: one wheel step moves the current row by one, as the arrow keys do;
// Ctrl+F asks for the find dialog; Enter may move to the next column, also from an open cell
// editor, whose text it hands to the model first. Tab and Shift+Tab leave the grid for the
// window's next and previous control, also from an open cell editor, keeping what was typed;
// the arrows and Page keys move within it. When the model refuses a cell editor's text, Enter
// and Tab leave the cursor on that cell, where the correction is typed next. A key typed into
// an editable cell replaces its text; Backspace and Delete open it empty.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    void setEnterMovesToNextColumn(bool on) { m_enterMovesToNextColumn = on; }
    // Hands what is typed into an open cell editor to the model and closes the editor.
    void commitOpenEditor();
    // Told by the model, while an open cell editor's text is handed to it: the text is refused.
    void commitRefused() { m_refused = true; }

signals:
    void columnExited(int column);
    void findRequested();
    // Enter on the grid, no cell editor open and no move to the next column asked for: the
    // current row is chosen. Enter then goes no further; on a grid where nothing takes this
    // signal it goes on to the window, as a key the table does not use.
    void rowChosen();

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // False when the model refused what the editor held.
    bool finishEditing(QWidget *editor);
    void moveToNextColumn();

    bool m_enterMovesToNextColumn = false;
    bool m_refused = false; // from a cell editor's commit to its closing
};
