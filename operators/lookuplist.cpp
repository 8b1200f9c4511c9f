/*
 * Keeps a list widget and one column of a Dataset in step. refill rebuilds the items from every
 * record whenever the dataset opens, closes, changes layout or gains, loses or alters a row, and
 * follow moves the selection when the dataset's current row moves. The m_following flag marks list
 * changes made from the dataset, so only the user's own row changes are written back through
 * setRecNo.
 */
#include "lookuplist.h"

#include "platform/db/dataset.h"
#include "platform/ui/guard.h"

#include <QScopedValueRollback>

LookupList::LookupList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, as when the list is cleared or loses its selection, moves nothing.
        if (!m_following && m_dataset && row >= 0)
            Guard::run([&] { m_dataset->setRecNo(row); });
    });
}

void LookupList::setDataset(Dataset *dataset, const QString &listField)
{
    m_dataset = dataset;
    m_listField = listField;
    for (auto signal : {&Dataset::opened, &Dataset::closed, &Dataset::layoutChanged})
        connect(dataset, signal, this, &LookupList::refill);
    connect(dataset, &Dataset::rowInserted, this, &LookupList::refill);
    connect(dataset, &Dataset::rowRemoved, this, &LookupList::refill);
    connect(dataset, &Dataset::rowChanged, this, &LookupList::refill);
    connect(dataset, &Dataset::currentChanged, this, &LookupList::follow);
    refill();
}

void LookupList::refill()
{
    // The flag is restored only on return, so neither the clear nor the setCurrentRow here can
    // call setRecNo. A recNo of -1 leaves no item current.
    QScopedValueRollback following(m_following, true);
    clear();
    if (m_dataset->isActive()) {
        const int column = m_dataset->fieldIndex(m_listField);
        const int rows = m_dataset->recordCount();
        for (int row = 0; row < rows; ++row)
            addItem(m_dataset->valueAt(row, column).toString());
    }
    setCurrentRow(m_dataset->recNo());
}

void LookupList::follow(int row)
{
    QScopedValueRollback following(m_following, true);
    setCurrentRow(row);
}

void LookupList::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    emit entered();
}

void LookupList::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    emit entered();
    QListWidget::mousePressEvent(event);
}

void LookupList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}
