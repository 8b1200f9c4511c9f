/*
 * Holds a statement's rows in a RowStore, addressed by physical row numbers: m_all lists every row
 * read, in the dataset's order, and m_view lists the rows shown, which is all of them unless a
 * master filters them. Rows are read on demand from a pending RowSource; a paged statement is read
 * a page at a time, each page its own statement chosen by the last page's end values, with nothing
 * left open between pages. Edits go to a buffer that post() writes to the update table and then to
 * the store. A detail dataset reads all its rows and refilters m_view whenever its master moves or
 * closes.
 */
#include "dataset.h"

#include "connection.h"
#include "dberror.h"
#include "rowsource.h"
#include "shownrow.h"
#include "sqltext.h"
#include "valuetext.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

// The fewest rows ensureFetched reads at once: asking for row 310 with 300 read fetches 256 more,
// not 11.
constexpr int FirstFetch = 256;
// Used as the page size when every remaining row is wanted, so that unlimited reading still goes
// page by page.
constexpr int WholePage = 10000; // the page size when every row is wanted

// Nulls sort before every value; values that QVariant cannot order (Unordered) fall back to their
// text. For example null against 5 gives -1, and two nulls give 0.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return QString::compare(ValueText::of(a), ValueText::of(b));
}

// Master and detail keys match by their text, compared case-blind by Qt; a null matches only a
// null.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return ValueText::of(a).compare(ValueText::of(b), Qt::CaseInsensitive) == 0;
}

} // namespace

Dataset::Dataset(Connection *connection, const QString &name, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    setObjectName(name);
    // A pending statement must end before its connection closes.
    connect(m_connection, &Connection::aboutToClose, this, [this] { m_pending.reset(); });
}

Dataset::~Dataset() = default;

void Dataset::close()
{
    // Already closed and without a layout: nothing to clear, and no second closed() signal.
    if (m_state == State::Inactive && m_fieldNames.isEmpty())
        return;
    m_pending.reset();
    m_morePages = false;
    m_store.reset(0);
    m_all.clear();
    m_view.clear();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_buffer.clear();
    m_modified.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_state = State::Inactive;
    // Detail datasets listen for this and empty their view.
    emit closed();
}

void Dataset::clearSql()
{
    m_sql.clear();
    m_parameters.clear();
    // Paging belongs to the statement: a shared dataset filled anew by another window must not
    // page by columns its new statement may lack.
    m_pageColumns.clear();
    m_pageDescending.clear();
}

void Dataset::addSql(const QString &text)
{
    if (!m_sql.isEmpty())
        m_sql += QLatin1Char('\n');
    m_sql += text;
}

void Dataset::setSql(const QString &text)
{
    clearSql();
    m_sql = text;
}

void Dataset::setParameter(const QString &name, const QVariant &value)
{
    // A leading colon is dropped, so ":id" and "id" set the same parameter.
    if (!name.isEmpty() && name.front() == u':')
        m_parameters.set(name.mid(1), value);
    else
        m_parameters.set(name, value);
}

void Dataset::open()
{
    close();
    // A detail filters all its rows and index fields sort all of them, so either one reads the
    // whole statement at once instead of by pages.
    const bool paged = isPaged() && !m_master && m_indexFields.isEmpty();
    if (paged) {
        m_morePages = true;
        m_pagedRows = 0;
        m_pageEnd.clear();
        m_pending = openPage(m_pageRows);
    } else {
        m_pending = RowSource::open(*m_connection, m_sql, m_parameters, true);
    }
    // The layout comes from the first page's statement or from the whole statement, before any row
    // is read, so that storeRow has its columns.
    readRecordLayout(m_pending->columnNames());
    m_state = State::Browse;
    try {
        if (paged)
            fetchRows(m_pageRows);
        else
            fetchAll();
    } catch (...) {
        close(); // never half open
        throw;
    }
    // applyMaster chooses the shown rows and the current one; otherwise the first row becomes
    // current, or none when empty.
    if (m_master) {
        applyMaster();
    } else {
        m_current = m_view.empty() ? -1 : 0;
        m_eof = m_bof = m_view.empty();
    }
    emit opened();
    emit currentChanged(m_current);
}

// Closes the dataset first, then returns the count of rows the statement affected.
int Dataset::execute()
{
    close();
    return static_cast<int>(RowSource::execute(*m_connection, m_sql, m_parameters));
}

QList<qint64> Dataset::executeBatch(const QStringList &names, const QList<QVariantList> &rows)
{
    close();
    // Inside a transaction that is already open this only deepens it, and the commit below then
    // leaves the final commit to the outer transaction.
    Transaction transaction(*m_connection);
    const QList<qint64> counts =
        RowSource::runBatch(*m_connection, m_sql, m_parameters, names, rows);
    transaction.commit();
    return counts;
}

void Dataset::executeAffecting()
{
    // No row affected is taken as another workstation having deleted or changed the row.
    if (execute() == 0)
        throw DbError::staleRecord();
}

void Dataset::reopen()
{
    // The position is restored by number after reading again, clamped to the new last row; row 0
    // needs nothing, since open() already makes it current.
    const int row = m_current;
    open();
    if (row > 0) {
        ensureFetched(row);
        if (!m_view.empty())
            moveTo(std::min(row, static_cast<int>(m_view.size()) - 1));
    }
}

// Data columns come first and calculated fields after them, so m_dataColumns bounds what is
// written back. For example, columns id,name plus calculated total give total index 2 and
// m_dataColumns 2. Names are indexed in lower case; a repeated name keeps the later index.
void Dataset::readRecordLayout(const QStringList &columns)
{
    m_dataColumns = static_cast<int>(columns.size());
    m_fieldNames = columns;
    m_fieldNames << m_calculated;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        m_fieldIndex.insert(m_fieldNames.at(i).toLower(), i);
    m_store.reset(static_cast<int>(m_fieldNames.size()));
}

bool Dataset::canFetchMore() const
{
    // True while a statement is open or further pages may follow.
    return m_pending != nullptr || m_morePages;
}

// Reads up to `limit` rows, or every row when it is negative, opening the next page whenever the
// previous one was used up. For example, with 50 rows a page, open() reads 50; the 50th row closes
// the page and records its end, and a later fetchRows(256) opens a page of 256 after it. Returns
// the number read.
int Dataset::fetchRows(int limit)
{
    const int first = static_cast<int>(m_view.size());
    int fetched = 0;
    while (limit < 0 || fetched < limit) {
        if (!m_pending) {
            if (!m_morePages)
                break;
            // A page asks only for what is still wanted, so it never reads more than the caller
            // asked for.
            m_pending = openPage(limit < 0 ? WholePage : limit - fetched);
        }
        if (!m_pending->next()) {
            m_pending.reset();
            // This also ends paging when a page closed exactly at the last row: the next page then
            // reads none.
            m_morePages = false; // a page that ends early is the last
            break;
        }
        const int physical = m_store.appendRow();
        storeRow(physical);
        m_all.push_back(physical);
        // A detail's view is filled by applyMaster, not here.
        if (!m_master)
            m_view.push_back(physical);
        ++fetched;
        if (m_morePages) {
            ++m_pagedRows;
            if (--m_pageLeft == 0) {
                m_pending.reset(); // nothing stays open between pages
                rememberPageEnd(physical);
            }
        }
    }
    // The signal gives the first and last new positions in the view.
    if (fetched > 0 && !m_master)
        emit rowsFetched(first, first + fetched - 1);
    return fetched;
}

// Each order term is read as "column [desc]"; the key is appended with the last term's direction,
// giving rows with equal order values a strict order between pages. For example, order "name, date
// desc" with key "id" gives columns name, date, id and descending false, true, true. An empty key
// leaves no page columns. At least one row per page.
void Dataset::setPaging(const QString &order, const QString &key, FirstPage firstPage, int pageRows)
{
    m_pageColumns.clear();
    m_pageDescending.clear();
    m_firstPage = firstPage;
    m_pageRows = std::max(1, pageRows);
    if (key.trimmed().isEmpty())
        return;
    for (const QString &term : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = term.simplified().split(QLatin1Char(' '));
        m_pageColumns << words.first();
        m_pageDescending.push_back(
            words.size() > 1 &&
            words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0);
    }
    const bool descending = !m_pageDescending.empty() && m_pageDescending.back();
    m_pageColumns << key.trimmed();
    m_pageDescending.push_back(descending);
}

// The conditions that select rows after the page end, whose values are bound to `marks`; each
// condition becomes one part of the next page's statement.
QStringList Dataset::pageConditions(const QStringList &marks) const
{
    const auto after = [this](qsizetype i) {
        return m_pageDescending[static_cast<size_t>(i)] ? QStringLiteral(" < ")
                                                        : QStringLiteral(" > ");
    };
    const auto samePrefix = [&](qsizetype end) {
        QStringList terms;
        for (qsizetype j = 0; j < end; ++j)
            terms << m_pageColumns.at(j) + QLatin1Char('=') + marks.at(j);
        return terms;
    };
    QStringList conditions;
    // One direction: a row comparison, which an index on the order columns serves.
    if (std::adjacent_find(m_pageDescending.cbegin(), m_pageDescending.cend(),
                           std::not_equal_to<>()) == m_pageDescending.cend()) {
        conditions << QStringLiteral("(%1)%2(%3)")
                          .arg(m_pageColumns.join(QLatin1Char(',')), after(0),
                               marks.join(QLatin1Char(',')));
    } else {
        // Mixed directions: one alternative per column, with every earlier column equal. For a
        // ascending and b descending: "(a > :_page0) or (a=:_page0 and b < :_page1)".
        QStringList alternatives;
        for (qsizetype i = 0; i < m_pageColumns.size(); ++i)
            alternatives << QLatin1Char('(') +
                                (samePrefix(i) << m_pageColumns.at(i) + after(i) + marks.at(i))
                                    .join(QStringLiteral(" and ")) +
                                QLatin1Char(')');
        conditions << alternatives.join(QStringLiteral(" or "));
    }
    // Nulls never compare, yet the database sorts them: PostgreSQL after every value,
    // SQLite before. Those that come after the page's end are read by conditions of their own
    // (the key is never null).
    const bool nullsLast = m_connection->dialect() == DbDialect::Postgres;
    // A column gets its own condition where its nulls sort after values: ascending on PostgreSQL,
    // descending on SQLite. For PostgreSQL with a ascending and key id this adds "a is null"; for
    // a second column b it adds "a=:_page0 and b is null".
    for (qsizetype i = 0; i + 1 < m_pageColumns.size(); ++i)
        if (m_pageDescending[static_cast<size_t>(i)] != nullsLast)
            conditions << (samePrefix(i) << m_pageColumns.at(i) + QStringLiteral(" is null"))
                              .join(QStringLiteral(" and "));
    return conditions;
}

std::unique_ptr<RowSource> Dataset::openPage(int rows)
{
    ParameterList parameters = m_parameters;
    // The statement's own order is dropped and replaced by the page's order; when the text got
    // shorter, the statement had an order of its own.
    const QString unordered = SqlText::withoutOrder(m_sql);
    const QString rowsOf = QStringLiteral("select * from (%1) page_rows").arg(unordered);
    // Only end values that are all non-null can be compared; otherwise the next page is found by
    // its offset.
    const bool afterEnd =
        !m_pageEnd.empty() && std::none_of(m_pageEnd.cbegin(), m_pageEnd.cend(),
                                           [](const QVariant &v) { return v.isNull(); });
    QStringList order;
    QStringList marks;
    for (qsizetype i = 0; i < m_pageColumns.size(); ++i) {
        order << m_pageColumns.at(i) + (m_pageDescending[static_cast<size_t>(i)]
                                            ? QStringLiteral(" desc")
                                            : QString());
        marks << QStringLiteral(":_page%1").arg(i);
        if (afterEnd)
            parameters.set(marks.last().mid(1), m_pageEnd[static_cast<size_t>(i)]);
    }
    const QString pageOrder =
        QStringLiteral(" order by %1 limit %2").arg(order.join(QLatin1Char(','))).arg(rows);
    const bool postgres = m_connection->dialect() == DbDialect::Postgres;
    QString sql;
    if (m_pageEnd.empty() && postgres && m_firstPage == FirstPage::ByFilter) {
        // Behind "offset 0" the rows are chosen by the conditions' own indexes, planned apart
        // from the order.
        sql = QStringLiteral("select * from (select * from (%1) page_filter offset 0) page_rows")
                  .arg(unordered) +
              pageOrder;
    } else if (m_pageEnd.empty() && unordered.size() < m_sql.size() && postgres) {
        // The first page of a statement that ends in an order of its own: on PostgreSQL that
        // statement in the page's order and limited, so that it is planned for the first rows
        // (wrapped, a grouping statement would be planned for all its rows). SQLite takes an
        // unqualified order column of a join as ambiguous, and plans the wrapped form well.
        sql = unordered + pageOrder;
    } else if (!afterEnd) {
        // The first page, or one after a null: by its place in the list.
        sql = rowsOf + pageOrder;
        // m_pagedRows counts every row read through pages, so after 50 rows ending on a null the
        // next page starts at offset 50.
        if (!m_pageEnd.empty())
            sql += QStringLiteral(" offset %1").arg(m_pagedRows);
    } else {
        QStringList parts;
        for (const QString &condition : pageConditions(marks))
            parts << rowsOf + QStringLiteral(" where ") + condition + pageOrder;
        // With more than one condition, each part is limited alone, and their union is ordered and
        // limited again.
        if (parts.size() == 1) {
            sql = parts.first();
        } else {
            for (QString &part : parts)
                part = QStringLiteral("select * from (%1) page_part").arg(part);
            sql = QStringLiteral("select * from (%1) page_union")
                      .arg(parts.join(QStringLiteral(" union all "))) +
                  pageOrder;
        }
    }
    // fetchRows counts this down and closes the page when it reaches zero.
    m_pageLeft = rows;
    // The whole page at once: the connection is free again before the first row is shown.
    return RowSource::open(*m_connection, sql, parameters, false);
}

void Dataset::rememberPageEnd(int physical)
{
    // The page columns' values are read from the last row as stored, found by field name.
    m_pageEnd.clear();
    for (const QString &column : std::as_const(m_pageColumns))
        m_pageEnd.push_back(m_store.get(physical, fieldIndex(column)));
}

void Dataset::storeRow(int physical)
{
    m_pending->store(m_store, physical);
    calculate(physical);
}

void Dataset::calculate(int physical)
{
    if (m_calculated.isEmpty() || !onCalcFields)
        return;
    // The hook reads and writes the row being calculated as if it were the current row.
    const State savedState = m_state;
    m_state = State::Browse;
    m_calcRow = physical;
    onCalcFields(*this);
    m_calcRow = -1;
    m_state = savedState;
}

int Dataset::fetchMore(int rows)
{
    return fetchRows(rows);
}

void Dataset::fetchAll()
{
    fetchRows(-1);
    // Index fields sort all rows stably, column by column; names that are not fields are skipped.
    // A detail keeps the sorted order when applyMaster filters m_all.
    if (!m_indexFields.isEmpty()) {
        QList<int> columns;
        for (const QString &name : m_indexFields)
            columns << fieldIndex(name);
        std::stable_sort(m_all.begin(), m_all.end(), [&](int a, int b) {
            for (int c : columns) {
                if (c < 0)
                    continue;
                const int order = compareValues(m_store.get(a, c), m_store.get(b, c));
                if (order != 0)
                    return order < 0;
            }
            return false;
        });
        if (!m_master)
            m_view = m_all;
    }
}

void Dataset::ensureFetched(int row)
{
    // Reads in chunks of at least FirstFetch until the row exists or nothing more is left; a row
    // beyond the end reads everything.
    while (row >= static_cast<int>(m_view.size()) && canFetchMore())
        fetchRows(std::max(FirstFetch, row + 1 - static_cast<int>(m_view.size())));
}

int Dataset::recordCount()
{
    if (!isActive())
        return 0;
    // Counting reads every remaining row.
    fetchAll();
    return static_cast<int>(m_view.size());
}

bool Dataset::holdsOneRow()
{
    if (!isActive())
        return false;
    // Asking for row 1 reads a second row if there is one, so a size of 1 means exactly one row.
    ensureFetched(1);
    return m_view.size() == 1;
}

bool Dataset::isEmpty()
{
    if (!isActive())
        return true;
    ensureFetched(0);
    return m_view.empty();
}

void Dataset::moveTo(int row)
{
    // A pending edit is posted before leaving the row; that may write to the database and throw.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_current = row;
    m_eof = m_bof = false;
    emit currentChanged(row);
}

void Dataset::setRecNo(int row)
{
    ensureFetched(row);
    if (row >= 0 && row < static_cast<int>(m_view.size()) && row != m_current)
        moveTo(row);
}

void Dataset::first()
{
    ensureFetched(0);
    if (m_view.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
        return;
    }
    if (m_current != 0)
        moveTo(0);
    // After first(), bof is set even though the current row is a real one.
    m_bof = true;
    m_eof = false;
}

void Dataset::next()
{
    ensureFetched(m_current + 1);
    if (m_current + 1 < static_cast<int>(m_view.size())) {
        moveTo(m_current + 1);
    } else {
        // At the end the edit is posted, but the current row stays and only eof is set.
        if (m_state == State::Edit || m_state == State::Insert)
            post();
        m_eof = true;
    }
}

void Dataset::prior()
{
    if (m_current > 0)
        moveTo(m_current - 1);
    else
        m_bof = true;
}

void Dataset::last()
{
    // Reaching the last row reads every remaining row.
    fetchAll();
    if (m_view.empty()) {
        m_eof = m_bof = true;
        return;
    }
    moveTo(static_cast<int>(m_view.size()) - 1);
    m_eof = true;
}

bool Dataset::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive,
                     bool partialKey)
{
    const int column = fieldIndex(fieldName);
    if (column < 0 || !isActive())
        return false;
    // Every row is read, then rows are compared by their text. A partial key matches a prefix;
    // otherwise a null value matches only a null field.
    fetchAll();
    const QString wanted = ValueText::of(value);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < static_cast<int>(m_view.size()); ++row) {
        const QVariant v = m_store.get(m_view[static_cast<size_t>(row)], column);
        const QString text = ValueText::of(v);
        const bool match = partialKey
                               ? text.startsWith(wanted, cs)
                               : (value.isNull() ? v.isNull() : text.compare(wanted, cs) == 0);
        if (match) {
            if (row != m_current)
                moveTo(row);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString &name) const
{
    // Case-blind, since readRecordLayout indexed lower-case names; -1 for an unknown name.
    return m_fieldIndex.value(name.toLower(), -1);
}

Field Dataset::field(const QString &name)
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), name));
    return Field(this, column);
}

QVariant Dataset::value(int column) const
{
    // The edit buffer comes first, then a row being calculated, then the current row of the view.
    if (column < 0 || column >= static_cast<int>(m_fieldNames.size()))
        return {};
    if ((m_state == State::Edit || m_state == State::Insert) &&
        column < static_cast<int>(m_buffer.size()))
        return m_buffer[static_cast<size_t>(column)];
    if (m_calcRow >= 0)
        return m_store.get(m_calcRow, column);
    if (m_current < 0 || m_current >= static_cast<int>(m_view.size()))
        return {};
    return m_store.get(m_view[static_cast<size_t>(m_current)], column);
}

QVariant Dataset::valueAt(int row, int column) const
{
    // Reads a view row as stored, never the edit buffer.
    if (row < 0 || row >= static_cast<int>(m_view.size()) || column < 0 ||
        column >= m_store.columns())
        return {};
    return m_store.get(m_view[static_cast<size_t>(row)], column);
}

void Dataset::addCalculatedField(const QString &name)
{
    // Takes effect at the next open, when readRecordLayout places it after the data columns.
    m_calculated << name;
}

void Dataset::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_updateTable = table;
    m_keyFields = keyFields;
}

void Dataset::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state != State::Browse || m_current < 0)
        throw DbError(QStringLiteral("%1: 没有可以修改的记录").arg(objectName()));
    const int physical = m_view[static_cast<size_t>(m_current)];
    // The buffer starts as a copy of the stored row with nothing marked modified, so post() writes
    // only the fields that setValue changed.
    m_buffer.assign(m_fieldNames.size(), QVariant());
    for (int c = 0; c < m_fieldNames.size(); ++c)
        m_buffer[static_cast<size_t>(c)] = m_store.get(physical, c);
    m_modified.assign(m_fieldNames.size(), false);
    m_state = State::Edit;
}

void Dataset::append()
{
    // A pending edit is posted first; the new buffer starts with every field null.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_state != State::Browse)
        throw DbError(QStringLiteral("%1: 数据集没有打开").arg(objectName()));
    m_buffer.assign(m_fieldNames.size(), QVariant());
    m_modified.assign(m_fieldNames.size(), false);
    m_state = State::Insert;
}

void Dataset::setValue(const QString &fieldName, const QVariant &value)
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw DbError(QStringLiteral("%1: 没有字段 %2").arg(objectName(), fieldName));
    setValue(column, value);
}

void Dataset::setValue(int column, const QVariant &value)
{
    // During onCalcFields the value goes straight to the stored row, without any edit state.
    if (m_calcRow >= 0) { // a calculated field being filled
        m_store.set(m_calcRow, column, value);
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("%1: 数据集不在编辑状态").arg(objectName()));
    m_buffer[static_cast<size_t>(column)] = value;
    m_modified[static_cast<size_t>(column)] = true;
}

// Inserts only the modified data columns, as parameters p<column>, and copies the returned row
// into the buffer by field name, so that post() stores the key and defaults the table filled in.
// When no row comes back, the buffer stays as edited.
void Dataset::writeInsert()
{
    QStringList columns;
    QStringList placeholders;
    ParameterList values;
    for (int c = 0; c < m_dataColumns; ++c) {
        if (!m_modified[static_cast<size_t>(c)])
            continue;
        const QString name = QStringLiteral("p%1").arg(c);
        columns << m_fieldNames.at(c);
        placeholders << QLatin1Char(':') + name;
        values.set(name, m_buffer[static_cast<size_t>(c)]);
    }
    // The row comes back as stored, with its key and the defaults of the table.
    const QString sql =
        columns.isEmpty()
            ? QStringLiteral("insert into %1 default values returning *").arg(m_updateTable)
            : QStringLiteral("insert into %1 (%2) values (%3) returning *")
                  .arg(m_updateTable, columns.join(QLatin1Char(',')),
                       placeholders.join(QLatin1Char(',')));
    auto stored = RowSource::run(*m_connection, sql, values);
    if (!stored->next())
        return;
    const QStringList names = stored->columnNames();
    RowStore row(static_cast<int>(names.size()));
    stored->store(row, row.appendRow());
    // The rest of the result is read so that the statement ends.
    while (stored->next()) {
    }
    for (int i = 0; i < names.size(); ++i) {
        const int c = fieldIndex(names.at(i));
        if (c >= 0 && c < m_dataColumns)
            m_buffer[static_cast<size_t>(c)] = row.get(0, i);
    }
}

// Key values come from the stored row, not the buffer, so an edit that changes the key still finds
// the row as read. Key "id" gives "id=:k_id".
QString Dataset::keyCondition(ParameterList *values) const
{
    QStringList where;
    const int physical = m_view[static_cast<size_t>(m_current)];
    for (const QString &k : m_keyFields) {
        where << QStringLiteral("%1=:k_%1").arg(k);
        values->set(QStringLiteral("k_") + k, m_store.get(physical, fieldIndex(k)));
    }
    return where.join(QStringLiteral(" and "));
}

void Dataset::writeUpdate()
{
    QStringList sets;
    ParameterList values;
    for (int c = 0; c < m_dataColumns; ++c) {
        if (!m_modified[static_cast<size_t>(c)])
            continue;
        const QString name = QStringLiteral("p%1").arg(c);
        sets << QStringLiteral("%1=:%2").arg(m_fieldNames.at(c), name);
        values.set(name, m_buffer[static_cast<size_t>(c)]);
    }
    // Nothing modified: no statement runs.
    if (sets.isEmpty())
        return;
    const QString where = keyCondition(&values);
    const QString sql = QStringLiteral("update %1 set %2 where %3")
                            .arg(m_updateTable, sets.join(QLatin1Char(',')), where);
    // No row changed: another workstation deleted the row or changed its key meanwhile.
    if (RowSource::execute(*m_connection, sql, values) == 0)
        throw DbError::staleRecord();
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // beforePost may still change the buffer before anything is written; without an update table
    // the row is kept only in memory.
    if (beforePost)
        beforePost(*this);
    const bool inserting = m_state == State::Insert;
    if (!m_updateTable.isEmpty()) {
        if (inserting)
            writeInsert();
        else
            writeUpdate();
    }
    int physical;
    // A new row goes at the end of both lists and becomes current, whatever order or master filter
    // the dataset has.
    if (inserting) {
        physical = m_store.appendRow();
        m_all.push_back(physical);
        m_view.push_back(physical);
        m_current = static_cast<int>(m_view.size()) - 1;
    } else {
        physical = m_view[static_cast<size_t>(m_current)];
    }
    for (int c = 0; c < m_dataColumns; ++c)
        m_store.set(physical, c, m_buffer[static_cast<size_t>(c)]);
    m_state = State::Browse;
    m_buffer.clear();
    m_modified.clear();
    // Calculated fields are filled again from the stored values, after the state is back to
    // Browse.
    calculate(physical);
    m_eof = m_bof = false;
    if (inserting) {
        emit rowInserted(m_current);
        emit currentChanged(m_current);
    } else {
        emit rowChanged(m_current);
    }
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel()
{
    // Discards the buffer; nothing is written, and the stored row is as it was.
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
        m_modified.clear();
    }
}

void Dataset::remove()
{
    // A row being appended is not stored yet: deleting it only drops it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // An edit in progress is discarded before deleting.
    cancel();
    if (m_state != State::Browse || m_current < 0)
        throw DbError(QStringLiteral("%1: 没有可以删除的记录").arg(objectName()));
    const int physical = m_view[static_cast<size_t>(m_current)];
    // Only the row as shown: not one changed since, nor a newer one that took its key.
    if (!m_updateTable.isEmpty() &&
        !ShownRow::current(*this, m_updateTable, m_keyFields).remove(*m_connection))
        throw DbError::staleRecord();
    const int removed = m_current;
    m_view.erase(m_view.begin() + removed);
    m_all.erase(std::find(m_all.begin(), m_all.end(), physical));
    emit rowRemoved(removed);
    if (m_view.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        // The row that took the removed one's place becomes current; removing the last row moves
        // back one.
        m_current = std::min(removed, static_cast<int>(m_view.size()) - 1);
        m_eof = m_bof = false;
    }
    emit currentChanged(m_current);
    if (afterDelete)
        afterDelete(*this);
}

// Detail fields pair with master fields by position; a detail field missing from the list matches
// no row. Passing null leaves the dataset on its own, unfiltered from then on, though its view
// stays until the next open.
void Dataset::setMaster(Dataset *master, const QStringList &masterFields,
                        const QStringList &detailFields, const QStringList &indexFields)
{
    // Only the signals of the previous master that reach this dataset are cut.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    m_indexFields = indexFields;
    if (!m_master)
        return;
    connect(m_master, &Dataset::currentChanged, this, [this] { applyMaster(); });
    connect(m_master, &Dataset::closed, this, [this] { applyMaster(); });
}

void Dataset::applyMaster()
{
    if (!isActive() || !m_master)
        return;
    m_view.clear();
    // With the master closed or on no row, the view stays empty.
    if (m_master->isActive() && m_master->recNo() >= 0) {
        QList<QVariant> keys;
        QList<int> columns;
        for (int i = 0; i < m_masterFields.size(); ++i) {
            keys << m_master->value(m_master->fieldIndex(m_masterFields.at(i)));
            columns << fieldIndex(m_detailFields.value(i));
        }
        // The view keeps m_all's order. For example, master field "code" with detail "goodscode"
        // shows the rows whose goodscode equals the master's current code, case-blind.
        for (int physical : m_all) {
            bool match = true;
            for (int i = 0; i < columns.size() && match; ++i)
                match =
                    columns.at(i) >= 0 && sameKey(m_store.get(physical, columns.at(i)), keys.at(i));
            if (match)
                m_view.push_back(physical);
        }
    }
    m_current = m_view.empty() ? -1 : 0;
    m_eof = m_bof = m_view.empty();
    emit layoutChanged();
    emit currentChanged(m_current);
}

void Dataset::sortBy(int column, bool ascending)
{
    if (!isActive() || column < 0 || column >= m_store.columns())
        return;
    // Sorting reads all rows, sorts both lists stably so equal values keep their previous order,
    // and keeps the same physical row current at its new position.
    fetchAll();
    const int physical = m_current >= 0 ? m_view[static_cast<size_t>(m_current)] : -1;
    auto less = [&](int a, int b) {
        const int order = compareValues(m_store.get(a, column), m_store.get(b, column));
        return ascending ? order < 0 : order > 0;
    };
    std::stable_sort(m_all.begin(), m_all.end(), less);
    std::stable_sort(m_view.begin(), m_view.end(), less);
    if (physical >= 0)
        m_current =
            static_cast<int>(std::find(m_view.begin(), m_view.end(), physical) - m_view.begin());
    emit layoutChanged();
    emit currentChanged(m_current);
}
