/*
 * Builds the list grid widget from a model, a table view, a header and a footer stacked without
 * margins. It ties the view's current row to the dataset's current record in both directions. A
 * move in the view sets the dataset's record. The dataset's currentChanged moves the view through
 * followDataset, which raises m_following so that its own move is not sent back. The model's
 * refusal of an edit reaches the view as commitRefused, which decides whether Enter and Tab move
 * on from a cell editor.
 */
#include "listgrid.h"

#include "gridfinddialog.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridmodel.h"
#include "gridview.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"

#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

ListGrid::ListGrid(QWidget *parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridView(this)),
      m_header(new GridHeader(m_model, m_view)), m_footer(new GridFooter(m_view, m_model, this))
{
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    setFocusProxy(m_view);
    setFocusPolicy(m_view->focusPolicy()); // so that a window can name the grid in its Tab order
    updateFooterVisibility();

    connect(m_header, &QHeaderView::sectionClicked, this, &ListGrid::titleClicked);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Ignored while the grid is following the dataset, and when there is no dataset or
                // no current cell.
                if (m_following || !m_dataset || !current.isValid())
                    return;
                // When the move does not go through, as Guard::run reports, the grid goes back to
                // the dataset's record.
                if (!Guard::run([&] { m_dataset->setRecNo(current.row()); }))
                    followDataset(m_dataset->recNo());
            });
    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit cellClicked(index.row(), index.column()); });
    connect(m_view, &GridView::columnExited, this, &ListGrid::columnExited);
    connect(m_view, &GridView::findRequested, this, &ListGrid::showFindDialog);
    connect(m_model, &GridModel::editRefused, m_view, &GridView::commitRefused);
}

void ListGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    bool editable = false;
    for (int c = 0; c < columns.size(); ++c) {
        m_view->setColumnHidden(c, !columns.at(c).visible);
        m_header->resizeSection(c, columns.at(c).width);
        editable = editable || columns.at(c).editable;
    }
    // Edit triggers are turned on only when at least one column is editable; otherwise neither a
    // key nor a double click opens an editor.
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    updateFooterVisibility();
}

const QList<GridColumn> &ListGrid::columns() const
{
    return m_model->columns();
}

void ListGrid::setColumnVisible(int column, bool visible)
{
    m_model->setColumnVisible(column, visible);
    m_view->setColumnHidden(column, !visible);
}

void ListGrid::fitWidthToColumns()
{
    // Frame on both sides, the row numbers and room for a vertical scroll bar, plus every shown
    // column. A frame of 1, row numbers of 30, a scroll bar of 16 and columns of 90 and 100 need
    // 238.
    int width = 2 * m_view->frameWidth() + m_view->verticalHeader()->sizeHint().width() +
                m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c))
            width += m_header->sectionSize(c);
    setMinimumWidth(width);
}

int ListGrid::columnWidth(int column) const
{
    return m_header->sectionSize(column);
}

void ListGrid::fitColumnToText(int column, const QString &text)
{
    // A cell keeps the focus frame's margin and one pixel on either side of its text, and the
    // grid line takes one more.
    const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view);
    // A text 80 pixels wide with a margin of 2 needs 80 + 2 × 3 + 1 = 87; a column already wider
    // is left as it is.
    const int needed = m_view->fontMetrics().horizontalAdvance(text) + 2 * (margin + 1) + 1;
    if (m_header->sectionSize(column) < needed)
        m_header->resizeSection(column, needed);
}

void ListGrid::setDataset(Dataset *dataset)
{
    // Signals from the old dataset to this grid are dropped, so that dataset no longer moves the
    // grid.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_model->setDataset(dataset);
    if (m_dataset) {
        connect(m_dataset, &Dataset::currentChanged, this, &ListGrid::followDataset);
        // A dataset that is destroyed is detached, leaving the grid with none.
        connect(m_dataset, &QObject::destroyed, this, [this] { setDataset(nullptr); });
        followDataset(m_dataset->recNo());
    }
}

Dataset *ListGrid::dataset() const
{
    return m_dataset;
}

void ListGrid::postEdit()
{
    // The editor's text is committed first, so that the post includes it.
    m_view->commitOpenEditor();
    if (m_dataset && (m_dataset->state() == Dataset::State::Edit ||
                      m_dataset->state() == Dataset::State::Insert))
        m_dataset->post();
}

void ListGrid::setSumListActive(bool active)
{
    m_model->setSumListActive(active);
}

void ListGrid::setEnterMovesToNextColumn(bool on)
{
    m_view->setEnterMovesToNextColumn(on);
}

void ListGrid::showFindDialog()
{
    // The dialog is made once and reused; prepare runs on each showing.
    if (!m_findDialog)
        m_findDialog = new GridFindDialog(this);
    m_findDialog->prepare();
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void ListGrid::titleClicked(int column)
{
    if (column < 0 || column >= columns().size() || !columns().at(column).sortable || !m_dataset ||
        !m_dataset->isActive())
        return;
    // A column already among the sort keys flips its direction; any other column starts ascending.
    bool ascending = true;
    for (const GridModel::SortKey &key : m_model->sortKeys())
        if (key.column == column)
            ascending = !key.ascending;
    // Ctrl held while the title was pressed adds the column as a further key instead of replacing
    // the sort.
    const bool add = m_header->pressModifiers() & Qt::ControlModifier;
    Guard::run([&] { m_model->sortBy(column, ascending, add); });
    m_header->viewport()->update();
}

void ListGrid::followDataset(int row)
{
    m_following = true;
    // A row outside the model clears the current cell and the selection.
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->clearSelection();
    } else {
        // The current column is kept. With none, the first shown column is taken, or column 0 if
        // all are hidden.
        int column = m_view->currentIndex().column();
        for (int c = 0; column < 0 && c < columns().size(); ++c)
            if (!m_view->isColumnHidden(c))
                column = c;
        const QModelIndex index = m_model->index(row, std::max(0, column));
        m_view->setCurrentIndex(index);
        m_view->scrollTo(index);
    }
    m_following = false;
}

void ListGrid::updateFooterVisibility()
{
    bool footer = false;
    for (const GridColumn &column : columns())
        footer = footer || column.footer != GridColumn::Footer::None;
    // The footer is shown only while some column has a footer.
    m_footer->setVisible(footer);
}
