/*
 * Finds the first grid row whose shown text matches a search. It tries whole-text, prefix or
 * substring matches, with optional case sensitivity, and loads more rows from the model when the
 * loaded ones run out.
 */
#include "gridsearch.h"

#include "gridmodel.h"

bool GridSearch::matches(const QString &cellText) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (match) {
    case Match::Whole:
        return cellText.compare(text, cs) == 0;
    case Match::Start:
        return cellText.startsWith(text, cs);
    case Match::Anywhere:
        // Anywhere leaves the switch for the substring test below.
        break;
    }
    return cellText.contains(text, cs);
}

int GridSearch::findRow(GridModel &model, int from) const
{
    QList<int> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        const GridColumn &column = model.columns().at(c);
        if ((this->column < 0 || this->column == c) && column.visible && !column.isTick())
            columns << c;
    }
    // Empty search text, or no column left to look in, finds nothing.
    if (text.isEmpty() || columns.isEmpty())
        return -1;
    for (int row = std::max(0, from);; ++row) {
        if (row >= model.rowCount()) {
            if (!model.canFetchMore(QModelIndex()))
                return -1;
            model.fetchMore(QModelIndex());
            continue;
        }
        for (int c : columns)
            if (matches(model.text(row, c)))
                return row;
    }
}
