/*
 * Extends the table view of a list grid with row-numbered, fixed-height rows, wheel steps turned
 * into arrow-key moves, and control over how cell editors close. A refused edit is tracked through
 * m_refused. commitData clears it, the model sets it through commitRefused while the text is
 * handed over, finishEditing reads it, and closeEditor clears it again. This lets Enter and Tab
 * from an editor know whether to move on.
 */
#include "gridview.h"

#include "platform/ui/enterkey.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QStyle>
#include <QWheelEvent>
#include <utility>

namespace {

// Row numbers: as wide as the largest number needs, without measuring every row's title as a
// plain header does whenever rows arrive.
class RowNumbers : public QHeaderView
{
public:
    explicit RowNumbers(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

    QSize sizeHint() const override
    {
        // One zero per digit of the row count, at least one: 1234 rows measure "0000". The header
        // margin on both sides and four pixels are added to that.
        const QString widest(QString::number(std::max(count(), 1)).size(), QLatin1Char('0'));
        return {fontMetrics().horizontalAdvance(widest) +
                    2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 4,
                defaultSectionSize()};
    }
};

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setVerticalHeader(new RowNumbers(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the window's next control; the arrows and Page keys move in the grid.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Fixed row heights keep a list of any length as quick to lay out as a short one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
}

void GridView::commitOpenEditor()
{
    // Nothing to do when no editor is open.
    if (state() != EditingState)
        return;
    // The cell editors are the viewport's own widgets.
    const auto editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors)
        if (editor->isVisible())
            finishEditing(editor);
}

bool GridView::finishEditing(QWidget *editor)
{
    commitData(editor);
    // Read before closing, as closeEditor clears the flag.
    const bool taken = !m_refused;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return taken;
}

void GridView::moveToNextColumn()
{
    // An invalid index from MoveNext leaves the cursor where it is.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // When Backspace or Delete is the key that opens the editor, the key is kept from the editor
    // and a line editor is emptied instead, so the cell opens blank.
    const bool clearing = trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
                          (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace ||
                           static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete);
    if (!QTableView::edit(index, trigger, clearing ? nullptr : event))
        return false;
    if (QWidget *editor = indexWidget(index)) {
        // Ahead of the delegate's own filter, which would close the editor only later.
        editor->installEventFilter(this);
        if (auto *text = qobject_cast<QLineEdit *>(editor); text && clearing)
            text->clear();
    }
    return true;
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_enterMovesToNextColumn && isEnter(event)) {
        auto *editor = qobject_cast<QWidget *>(watched);
        if (editor && viewport()->isAncestorOf(editor)) {
            // Enter in a cell editor moves to the next column only if the model took the text. The
            // key is consumed either way, so a refused cell keeps the cursor.
            if (finishEditing(editor))
                moveToNextColumn();
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // A horizontal-only wheel turn, or any turn over a grid without focus, scrolls as usual.
    // Otherwise each wheel event, whatever its size, becomes one Up or Down key press, upward for
    // a positive delta.
    if (!hasFocus() || (delta == 0 && event->angleDelta().x() != 0)) {
        QTableView::wheelEvent(event);
        return;
    }
    QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    keyPressEvent(&key);
    event->accept();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        emit findRequested();
        return;
    }
    const bool clear = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // With no editor open, Backspace or Delete opens the current cell empty; on a cell that cannot
    // be edited, the key goes on to the table.
    if (clear && state() != EditingState && edit(currentIndex(), AnyKeyPressed, event)) {
        event->accept();
        return;
    }
    if (isEnter(event) && state() != EditingState) {
        if (m_enterMovesToNextColumn) {
            moveToNextColumn();
            event->accept();
            return;
        }
        // With nothing connected to rowChosen, Enter falls through to the base handler.
        if (isSignalConnected(QMetaMethod::fromSignal(&GridView::rowChosen))) {
            emit rowChosen();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only a move from one valid cell to another in a different column counts as leaving a column.
    if (previous.isValid() && current.isValid() && previous.column() != current.column())
        emit columnExited(previous.column());
}

void GridView::commitData(QWidget *editor)
{
    // Cleared first, so that only a refusal during this commit sets it.
    m_refused = false;
    QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Read and cleared in one step, so the next editor starts without a stale refusal.
    const bool refused = std::exchange(m_refused, false);
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem ||
                        hint == QAbstractItemDelegate::EditPreviousItem;
    if (!tabbed) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Closed with NoHint so that the table does not open the neighbouring cell's editor. Focus
    // then leaves the grid, unless the text was refused, which keeps the cursor on the cell.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!refused)
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}
