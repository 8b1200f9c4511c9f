/*
 * Presents a Dataset's fetched rows through QAbstractTableModel by following the dataset's
 * signals. Fetched rows are appended, single inserts, removals and changes map to the matching row
 * signals, and opening, closing or a layout change resets the rows. Cell values are read by field
 * index, worked out lazily for all columns and dropped on every reset. Ticks are kept in a set of
 * key texts that only clearTicks and unticking remove. Footer totals are computed on the first
 * request after they become invalid, and only while the sum list is active.
 */
#include "gridmodel.h"
#include "platform/text/numberformat.h"

#include "gridtotals.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/valuerange.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

namespace {

// This many more rows are asked for each time the view calls fetchMore.
constexpr int FetchStep = 256;

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setDataset(Dataset *dataset)
{
    // Disconnecting every connection from the old dataset stops its later signals from reaching
    // this model.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        // When the dataset is destroyed, the model lets go of it, so m_dataset never points at a
        // destroyed object.
        connect(m_dataset, &QObject::destroyed, this, [this] { setDataset(nullptr); });
        connect(m_dataset, &Dataset::closed, this, [this] {
            // resetRows treats an inactive dataset as empty, so a closed dataset shows no rows.
            m_sortKeys.clear();
            resetRows();
        });
        connect(m_dataset, &Dataset::opened, this, [this] {
            // The rows fetched while opening have been inserted already.
            m_sortKeys.clear();
            m_fieldIndexes.clear();
            // When the row counts differ, the rows are reset; otherwise only the footer is marked
            // out of date. The field indexes are dropped in both cases, because the opened result
            // is resolved afresh.
            if (m_rows != m_dataset->fetchedCount())
                resetRows();
            else
                invalidateFooter();
            // The titles are announced again so that the header drops the sort arrows of the
            // cleared keys.
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        });
        connect(m_dataset, &Dataset::layoutChanged, this, [this] {
            // A layout change raised while sortBy runs only reorders the same rows, so valid
            // totals are kept across the reset. Any other layout change leaves the totals invalid.
            const bool totalsKept = m_sorting && m_footerValid; // the same rows in another order
            resetRows();
            m_footerValid = totalsKept;
        });
        connect(m_dataset, &Dataset::rowsFetched, this, [this](int first, int last) {
            // Rows that do not continue from the last known row leave the model out of step, so it
            // resets instead. For example, with 256 rows known, a fetch of rows 256 to 511 is
            // appended, while rows 300 to 400 cause a reset.
            if (first != m_rows) {
                resetRows();
                return;
            }
            beginInsertRows(QModelIndex(), first, last);
            m_rows = last + 1;
            endInsertRows();
        });
        connect(m_dataset, &Dataset::rowInserted, this, [this](int row) {
            beginInsertRows(QModelIndex(), row, row);
            ++m_rows;
            endInsertRows();
            invalidateFooter();
        });
        connect(m_dataset, &Dataset::rowRemoved, this, [this](int row) {
            beginRemoveRows(QModelIndex(), row, row);
            --m_rows;
            endRemoveRows();
            invalidateFooter();
        });
        connect(m_dataset, &Dataset::rowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            invalidateFooter();
        });
    }
    // The keys are cleared and the rows reset for both a new dataset and nullptr.
    m_sortKeys.clear();
    resetRows();
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    // Field indexes and totals both depend on the columns, so both are dropped.
    m_columns = columns;
    m_fieldIndexes.clear();
    m_footerValid = false;
    endResetModel();
    emit footerChanged();
}

void GridModel::resetRows()
{
    beginResetModel();
    m_fieldIndexes.clear();
    // An absent or inactive dataset shows zero rows.
    m_rows = m_dataset && m_dataset->isActive() ? m_dataset->fetchedCount() : 0;
    endResetModel();
    invalidateFooter();
}

void GridModel::setColumnVisible(int column, bool visible)
{
    // A column outside the range is ignored, and no model signal is emitted.
    if (column >= 0 && column < m_columns.size())
        m_columns[column].visible = visible;
}

int GridModel::columnOf(const QString &fieldName) const
{
    // Field names are compared without regard to case. The first match wins, and -1 means none
    // matched.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int GridModel::fieldIndex(int column) const
{
    if (!m_dataset || !m_dataset->isActive() || column < 0 || column >= m_columns.size())
        return -1;
    // The first call after a reset resolves every column at once. A column whose field the dataset
    // lacks maps to -1, which callers treat as no value.
    if (m_fieldIndexes.empty()) {
        m_fieldIndexes.reserve(size_t(m_columns.size()));
        for (const GridColumn &c : m_columns)
            m_fieldIndexes.push_back(m_dataset->fieldIndex(c.fieldName));
    }
    return m_fieldIndexes[size_t(column)];
}

QVariant GridModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    if (field < 0)
        return {};
    // The current record is read through value(), so an edit in progress shows there; any other
    // row is read from the fetched rows.
    if (row == m_dataset->recNo())
        return m_dataset->value(field);
    return m_dataset->valueAt(row, field);
}

QString GridModel::text(int row, int column) const
{
    // Tick columns show no text; their state comes only through CheckStateRole.
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).isTick())
        return QString();
    return m_columns.at(column).format(value(row, column));
}

void GridModel::fetchAll()
{
    if (m_dataset && m_dataset->isActive())
        m_dataset->fetchAll();
}

void GridModel::setRowColor(std::function<QColor(int)> rowColor)
{
    m_rowColor = std::move(rowColor);
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
        // A column that is not editable gives no edit value.
        return column.editable ? text(index.row(), index.column()) : QVariant();
    case Qt::CheckStateRole:
        if (!column.isTick())
            return {};
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Alignment follows the value and not the column's declaration, so a number aligns right
        // even in a column not declared numeric.
        return NumberFormat::isNumber(value(index.row(), index.column()))
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (m_rowColor) {
            // When the callback returns an invalid colour, the view's default colour is used.
            const QColor color = m_rowColor(index.row());
            if (color.isValid())
                return color;
        }
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows)
        return false;
    const GridColumn &column = m_columns.at(index.column());
    if (role == Qt::CheckStateRole && column.isTick()) {
        // Only Qt::Checked ticks the row, so a partially checked value counts as unticked.
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole && column.editable)
        return editValue(index.row(), index.column(), value);
    return false;
}

// A typed text goes into the dataset's edit buffer; posting is the window's business (or
// happens when the current row moves). A number column holds numbers whatever its cells hold
// now: text, or nothing at all, is refused and the cell keeps its value.
bool GridModel::editValue(int row, int column, const QVariant &input)
{
    const int field = fieldIndex(column);
    if (field < 0)
        return false;
    const QString text = input.toString();
    QVariant stored;
    if (m_columns.at(column).isNumeric()) {
        double number = 0;
        const QString reason = refusal(column, text, &number);
        if (!reason.isEmpty()) {
            // Shown once the editor has closed: a box raised inside the commit would take the
            // editor's focus and commit it a second time.
            QMetaObject::invokeMethod(
                this, [reason] { Prompt::message(reason); }, Qt::QueuedConnection);
            emit editRefused(index(row, column));
            return false;
        }
        stored = number;
    } else if (!text.trimmed().isEmpty()) {
        // Blank input in a text column leaves stored as a null QVariant, which clears the field.
        stored = text;
    }
    // setRecNo comes first so that edit and setValue act on the edited row. If Guard::run reports
    // failure, no dataChanged is emitted and false is returned.
    const bool done = Guard::run([&] {
        m_dataset->setRecNo(row);
        m_dataset->edit();
        m_dataset->setValue(field, stored);
    });
    if (done)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return done;
}

QString GridModel::refusal(int column, const QString &text, double *number) const
{
    const QString &title = m_columns.at(column).title;
    // Blank text is refused before any parsing, so a number column can never be cleared.
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1不能为空，%1保持原值！").arg(title);
    // NotNumber falls through to the message below, which quotes the typed text.
    switch (ValueRange::readNumber(text, number)) {
    case ValueRange::Read::Ok:
        return {};
    case ValueRange::Read::OutOfRange:
        return ValueRange::numberRefused(title);
    case ValueRange::Read::NotNumber:
        break;
    }
    return QStringLiteral("“%1”不是有效的数字，%2保持原值！").arg(text, title);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_columns.size() ? m_columns.at(section).title : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &column = m_columns.at(index.column());
    if (column.isTick())
        flags |= Qt::ItemIsUserCheckable;
    if (column.editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->isActive() && m_dataset->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_dataset->fetchMore(FetchStep);
}

int GridModel::tickColumn() const
{
    // Only the first tick column's key is used, so every tick column shows the same state, through
    // data().
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).isTick())
            return c;
    return -1;
}

QString GridModel::tickKey(int row) const
{
    const int column = tickColumn();
    if (column < 0 || !m_dataset || !m_dataset->isActive())
        return QString();
    // Ticks are kept by the key field's text, so rows with the same key value tick and untick
    // together.
    const int key = m_dataset->fieldIndex(m_columns.at(column).tickKey);
    return key < 0 ? QString() : ValueText::of(m_dataset->valueAt(row, key));
}

bool GridModel::isTicked(int row) const
{
    // When nothing is ticked, the empty-set test skips the key lookup for every painted row.
    return !m_ticked.isEmpty() && m_ticked.contains(tickKey(row));
}

void GridModel::setTicked(int row, bool ticked)
{
    const int column = tickColumn();
    if (column < 0 || row < 0 || row >= m_rows)
        return;
    if (ticked)
        m_ticked.insert(tickKey(row));
    else
        m_ticked.remove(tickKey(row));
    // The whole column is announced, because other rows may share the changed key.
    emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::CheckStateRole});
}

QList<int> GridModel::tickedRows()
{
    QList<int> rows;
    if (m_ticked.isEmpty())
        return rows;
    // Every row is fetched first so that ticks on rows not yet scrolled to are found. A ticked key
    // with no matching row adds nothing to the list.
    fetchAll();
    for (int row = 0; row < m_rows; ++row)
        if (isTicked(row))
            rows << row;
    return rows;
}

void GridModel::setAllTicked(bool ticked)
{
    const int column = tickColumn();
    if (column < 0)
        return;
    // Fetching first makes the loop cover every row of the result, not only the rows fetched so
    // far.
    fetchAll();
    for (int row = 0; row < m_rows; ++row) {
        if (ticked)
            m_ticked.insert(tickKey(row));
        else
            m_ticked.remove(tickKey(row));
    }
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::CheckStateRole});
}

void GridModel::clearTicks()
{
    m_ticked.clear();
    const int column = tickColumn();
    if (column >= 0 && m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::CheckStateRole});
}

void GridModel::sortBy(int column, bool ascending, bool addKey)
{
    const int field = fieldIndex(column);
    if (field < 0)
        return;
    auto existing = std::find_if(m_sortKeys.begin(), m_sortKeys.end(),
                                 [column](const SortKey &k) { return k.column == column; });
    // Take keys [A asc, B desc]. A plain click on B ascending gives [B asc]. An added click on B
    // ascending gives [A asc, B asc]. An added click on C gives [A asc, B desc, C asc].
    if (!addKey)
        m_sortKeys = {{column, ascending}};
    else if (existing != m_sortKeys.end())
        existing->ascending = ascending;
    else
        m_sortKeys.append({column, ascending});
    // The passes run over a copy, and the copy is written back afterwards, so m_sortKeys ends as
    // chosen whatever the passes' signals do to it.
    const QList<SortKey> keys = m_sortKeys;
    // Stable passes from the last key to the first give the order of all keys together.
    m_sorting = true;
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        m_dataset->sortBy(fieldIndex(it->column), it->ascending);
    m_sorting = false;
    m_sortKeys = keys;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::setSumListActive(bool active)
{
    // Setting the same state again does nothing and keeps the known totals.
    if (m_sumListActive == active)
        return;
    m_sumListActive = active;
    invalidateFooter();
}

void GridModel::invalidateFooter()
{
    m_footerValid = false;
    emit footerChanged();
}

QString GridModel::footerText(int column)
{
    if (!m_footerValid)
        computeFooter();
    // A column past the end gives empty text through QStringList::value.
    return m_footer.value(column);
}

void GridModel::computeFooter()
{
    // The totals are marked valid before computing, so an early return below still counts as
    // known; the footer then holds only the fixed texts.
    m_footerValid = true;
    m_footer = QStringList(m_columns.size(), QString());
    QList<int> summed;
    QList<int> fields;
    bool counted = false;
    for (int c = 0; c < m_columns.size(); ++c) {
        switch (m_columns.at(c).footer) {
        case GridColumn::Footer::Text:
            m_footer[c] = m_columns.at(c).footerText;
            break;
        case GridColumn::Footer::Sum:
            // A Sum column whose field the dataset lacks is skipped and shows nothing.
            if (fieldIndex(c) >= 0) {
                summed << c;
                fields << fieldIndex(c);
            }
            break;
        case GridColumn::Footer::Count:
            counted = true;
            break;
        case GridColumn::Footer::None:
            break;
        }
    }
    // No totals are fetched when nothing is summed or counted, when the sum list is off, or when
    // no dataset is open; the fixed texts are already in place.
    if ((summed.isEmpty() && !counted) || !m_sumListActive || !m_dataset || !m_dataset->isActive())
        return;
    // One GridTotals call gives the count and the sums in the order of fields, so sums[i] belongs
    // to column summed[i].
    const GridTotals totals = GridTotals::of(*m_dataset, fields);
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).footer == GridColumn::Footer::Count)
            m_footer[c] = QString::number(totals.count);
    for (int i = 0; i < summed.size(); ++i)
        m_footer[summed.at(i)] = m_columns.at(summed.at(i)).format(totals.sums[size_t(i)]);
}
