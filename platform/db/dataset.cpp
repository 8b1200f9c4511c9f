#include "dataset.h"

#include "connection.h"
#include "dberror.h"
#include "rowsource.h"
#include "valuetext.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int FirstFetch = 256;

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
    if (m_state == State::Inactive && m_fieldNames.isEmpty())
        return;
    m_pending.reset();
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
    emit closed();
}

void Dataset::clearSql()
{
    m_sql.clear();
    m_parameters.clear();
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
    m_parameters.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

bool Dataset::run(QSqlQuery &query) const
{
    if (!m_connection->isConnected())
        throw DbError(QStringLiteral("数据库没有连接"), true);
    query.setForwardOnly(true);
    // A statement without parameters runs as it stands: the server cannot prepare some of
    // them (create database, ...).
    if (m_parameters.isEmpty())
        return query.exec(m_sql);
    if (!query.prepare(m_sql))
        fail(query);
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), m_connection->toDb(it.value()));
    return query.exec();
}

void Dataset::fail(const QSqlQuery &query) const
{
    const QSqlError error = query.lastError();
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    throw DbError(reason, !m_connection->isAlive());
}

void Dataset::open()
{
    close();
    // Rows fetched on demand stay pending on the connection. The PostgreSQL driver loses a
    // pending row-by-row result as soon as another statement runs there, so such a list takes
    // its result whole from the server and only converts rows as they are needed.
    m_pending = RowSource::open(*m_connection, m_sql, m_parameters,
                                !m_fetchOnDemand || m_connection->dialect() != DbDialect::Postgres);
    readRecordLayout(m_pending->columnNames());
    m_state = State::Browse;
    try {
        if (m_fetchOnDemand && !m_master && m_indexFields.isEmpty())
            fetchRows(FirstFetch);
        else
            fetchAll();
    } catch (...) {
        close(); // never half open
        throw;
    }
    if (m_master) {
        applyMaster();
    } else {
        m_current = m_view.empty() ? -1 : 0;
        m_eof = m_bof = m_view.empty();
    }
    emit opened();
    emit currentChanged(m_current);
}

int Dataset::execute()
{
    close();
    QSqlQuery query(m_connection->database());
    if (!run(query))
        fail(query);
    return query.numRowsAffected();
}

void Dataset::reopen()
{
    const int row = m_current;
    open();
    if (row > 0) {
        ensureFetched(row);
        if (!m_view.empty())
            moveTo(std::min(row, static_cast<int>(m_view.size()) - 1));
    }
}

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
    return m_pending != nullptr;
}

int Dataset::fetchRows(int limit)
{
    if (!m_pending)
        return 0;
    const int first = static_cast<int>(m_view.size());
    int fetched = 0;
    while ((limit < 0 || fetched < limit) && m_pending->next()) {
        const int physical = m_store.appendRow();
        storeRow(physical);
        m_all.push_back(physical);
        if (!m_master)
            m_view.push_back(physical);
        ++fetched;
    }
    if (limit < 0 || fetched < limit)
        m_pending.reset();
    if (fetched > 0 && !m_master)
        emit rowsFetched(first, first + fetched - 1);
    return fetched;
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
    while (row >= static_cast<int>(m_view.size()) && m_pending)
        fetchRows(std::max(FirstFetch, row + 1 - static_cast<int>(m_view.size())));
}

int Dataset::recordCount()
{
    if (!isActive())
        return 0;
    fetchAll();
    return static_cast<int>(m_view.size());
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
    m_bof = true;
    m_eof = false;
}

void Dataset::next()
{
    ensureFetched(m_current + 1);
    if (m_current + 1 < static_cast<int>(m_view.size())) {
        moveTo(m_current + 1);
    } else {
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
    fetchAll();
    const QString wanted = ValueText::of(value);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < static_cast<int>(m_view.size()); ++row) {
        const QVariant v = m_store.get(m_view[static_cast<size_t>(row)], column);
        const QString text = ValueText::of(v);
        const bool match = partialKey ? text.startsWith(wanted, cs)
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
    if (row < 0 || row >= static_cast<int>(m_view.size()) || column < 0 ||
        column >= m_store.columns())
        return {};
    return m_store.get(m_view[static_cast<size_t>(row)], column);
}

void Dataset::addCalculatedField(const QString &name)
{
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
    m_buffer.assign(m_fieldNames.size(), QVariant());
    for (int c = 0; c < m_fieldNames.size(); ++c)
        m_buffer[static_cast<size_t>(c)] = m_store.get(physical, c);
    m_modified.assign(m_fieldNames.size(), false);
    m_state = State::Edit;
}

void Dataset::append()
{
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
    if (m_calcRow >= 0) { // a calculated field being filled
        m_store.set(m_calcRow, column, value);
        return;
    }
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("%1: 数据集不在编辑状态").arg(objectName()));
    m_buffer[static_cast<size_t>(column)] = value;
    m_modified[static_cast<size_t>(column)] = true;
}

void Dataset::writeInsert()
{
    QStringList columns;
    QStringList placeholders;
    QSqlQuery query(m_connection->database());
    for (int c = 0; c < m_dataColumns; ++c) {
        if (!m_modified[static_cast<size_t>(c)])
            continue;
        columns << m_fieldNames.at(c);
        placeholders << QStringLiteral(":p%1").arg(c);
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("insert into %1 default values").arg(m_updateTable)
                            : QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(m_updateTable, columns.join(QLatin1Char(',')),
                                       placeholders.join(QLatin1Char(',')));
    if (!query.prepare(sql))
        fail(query);
    for (int c = 0; c < m_dataColumns; ++c)
        if (m_modified[static_cast<size_t>(c)])
            query.bindValue(QStringLiteral(":p%1").arg(c),
                            m_connection->toDb(m_buffer[static_cast<size_t>(c)]));
    if (!query.exec())
        fail(query);
    if (m_keyFields.size() == 1) {
        const int key = fieldIndex(m_keyFields.first());
        if (key >= 0 && m_buffer[static_cast<size_t>(key)].isNull())
            m_buffer[static_cast<size_t>(key)] = query.lastInsertId().toLongLong();
    }
    // Read the row back so that the defaults of the table show.
    QStringList where;
    for (const QString &k : m_keyFields)
        where << QStringLiteral("%1=:%1").arg(k);
    if (where.isEmpty())
        return;
    QHash<QString, QVariant> keys;
    for (const QString &k : m_keyFields)
        keys.insert(k, m_buffer[static_cast<size_t>(fieldIndex(k))]);
    auto reread = RowSource::open(*m_connection,
                                  QStringLiteral("select * from %1 where %2")
                                      .arg(m_updateTable, where.join(QStringLiteral(" and "))),
                                  keys, true);
    if (!reread->next())
        return;
    const QStringList names = reread->columnNames();
    RowStore row(static_cast<int>(names.size()));
    reread->store(row, row.appendRow());
    for (int i = 0; i < names.size(); ++i) {
        const int c = fieldIndex(names.at(i));
        if (c >= 0 && c < m_dataColumns)
            m_buffer[static_cast<size_t>(c)] = row.get(0, i);
    }
}

void Dataset::writeUpdate()
{
    QStringList sets;
    for (int c = 0; c < m_dataColumns; ++c)
        if (m_modified[static_cast<size_t>(c)])
            sets << QStringLiteral("%1=:p%2").arg(m_fieldNames.at(c)).arg(c);
    if (sets.isEmpty())
        return;
    QStringList where;
    for (const QString &k : m_keyFields)
        where << QStringLiteral("%1=:k_%1").arg(k);
    QSqlQuery query(m_connection->database());
    if (!query.prepare(QStringLiteral("update %1 set %2 where %3")
                           .arg(m_updateTable, sets.join(QLatin1Char(',')),
                                where.join(QStringLiteral(" and ")))))
        fail(query);
    for (int c = 0; c < m_dataColumns; ++c)
        if (m_modified[static_cast<size_t>(c)])
            query.bindValue(QStringLiteral(":p%1").arg(c),
                            m_connection->toDb(m_buffer[static_cast<size_t>(c)]));
    const int physical = m_view[static_cast<size_t>(m_current)];
    for (const QString &k : m_keyFields)
        query.bindValue(QStringLiteral(":k_") + k,
                        m_connection->toDb(m_store.get(physical, fieldIndex(k))));
    if (!query.exec())
        fail(query);
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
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
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
        m_modified.clear();
    }
}

void Dataset::remove()
{
    cancel();
    if (m_state != State::Browse || m_current < 0)
        throw DbError(QStringLiteral("%1: 没有可以删除的记录").arg(objectName()));
    const int physical = m_view[static_cast<size_t>(m_current)];
    if (!m_updateTable.isEmpty()) {
        QStringList where;
        for (const QString &k : m_keyFields)
            where << QStringLiteral("%1=:k_%1").arg(k);
        QSqlQuery query(m_connection->database());
        if (!query.prepare(QStringLiteral("delete from %1 where %2")
                               .arg(m_updateTable, where.join(QStringLiteral(" and ")))))
            fail(query);
        for (const QString &k : m_keyFields)
            query.bindValue(QStringLiteral(":k_") + k,
                            m_connection->toDb(m_store.get(physical, fieldIndex(k))));
        if (!query.exec())
            fail(query);
    }
    const int removed = m_current;
    m_view.erase(m_view.begin() + removed);
    m_all.erase(std::find(m_all.begin(), m_all.end(), physical));
    emit rowRemoved(removed);
    if (m_view.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        m_current = std::min(removed, static_cast<int>(m_view.size()) - 1);
        m_eof = m_bof = false;
    }
    emit currentChanged(m_current);
    if (afterDelete)
        afterDelete(*this);
}

void Dataset::setMaster(Dataset *master, const QStringList &masterFields,
                        const QStringList &detailFields, const QStringList &indexFields)
{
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
    if (m_master->isActive() && m_master->recNo() >= 0) {
        QList<QVariant> keys;
        QList<int> columns;
        for (int i = 0; i < m_masterFields.size(); ++i) {
            keys << m_master->value(m_master->fieldIndex(m_masterFields.at(i)));
            columns << fieldIndex(m_detailFields.value(i));
        }
        for (int physical : m_all) {
            bool match = true;
            for (int i = 0; i < columns.size() && match; ++i)
                match = columns.at(i) >= 0 && sameKey(m_store.get(physical, columns.at(i)), keys.at(i));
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
    fetchAll();
    const int physical = m_current >= 0 ? m_view[static_cast<size_t>(m_current)] : -1;
    auto less = [&](int a, int b) {
        const int order = compareValues(m_store.get(a, column), m_store.get(b, column));
        return ascending ? order < 0 : order > 0;
    };
    std::stable_sort(m_all.begin(), m_all.end(), less);
    std::stable_sort(m_view.begin(), m_view.end(), less);
    if (physical >= 0)
        m_current = static_cast<int>(std::find(m_view.begin(), m_view.end(), physical) - m_view.begin());
    emit layoutChanged();
    emit currentChanged(m_current);
}
