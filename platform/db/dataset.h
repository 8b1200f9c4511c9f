#pragma once

#include "field.h"
#include "parameterlist.h"
#include "rowstore.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class RowSource;

// A named query of the data module: SQL text set in pieces, parameters set by name, opened
// (select) or executed (any other statement), then read row by row through a cursor. Rows can
// be edited table-style when an update table is named, with hooks before and after a post and
// after a delete. A detail dataset shows only the rows matching its master's current row.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Connection *connection, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    Connection *connection() const { return m_connection; }

    // SQL text and parameters.
    void close();
    void clearSql();
    void addSql(const QString &text);
    void setSql(const QString &text);
    QString sql() const { return m_sql; }
    // Values stay set for the next run until cleared or a new statement is begun (setSql,
    // clearSql); a name the text does not hold is ignored, one it holds that is not set is null.
    void setParameter(const QString &name, const QVariant &value);
    void clearParameters() { m_parameters.clear(); }
    const ParameterList &parameters() const { return m_parameters; }

    void open();   // a select; throws DbError
    int execute(); // any other statement; returns the rows affected; throws DbError
    // A statement that must reach a row (an update or delete of a row read before): reaching
    // none throws DbError, as the row was deleted or changed by another workstation.
    void executeAffecting();
    // Runs the statement once for each row (work lines, stock changes), all in one transaction;
    // on PostgreSQL they reach the server in a round trip for each thousand rows. A row holds the values of `names`
    // in their order; the dataset's own parameters hold for the names it lacks. Returns the rows
    // each run affected; throws DbError, and then none of the runs is kept.
    //     q->setSql("update dd_kcb set kcsl=kcsl+ :sl where spbh= :spbh");
    //     q->executeBatch({"spbh", "sl"}, {{"W1", 2.0}, {"W7", -1.0}});
    QList<qint64> executeBatch(const QStringList &names, const QList<QVariantList> &rows);
    void reopen(); // the same statement again, keeping the current row where it can
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // A paged list (below) fetches its rows as they are needed; any other dataset fetches all
    // its rows when it opens.
    bool canFetchMore() const;
    int fetchMore(int rows);
    void fetchAll();
    int fetchedCount() const { return static_cast<int>(m_view.size()); }

    // Keyset paging, for long lists read as they are shown (goods, partners, stock, documents):
    // the rows come a page at a time, each page a statement of its own that starts after the
    // last row read, so no result stays open on the connection and a commit or a reconnect
    // loses no rows. A page costs the same at the millionth row as at the first.
    //   order  the list's order: columns of the statement's result, each with an optional
    //          "desc", e.g. "rq desc, djbh"; empty for the key's order alone.
    //   key    a column of the result that no two rows share, e.g. "iid"; it ends the order, in
    //          the direction of the order's last column.
    // The statement's own final "order by" is dropped. Nulls sort where the database puts
    // them; a page that ends on a null goes on by offset, so columns that are mostly null are
    // better left out of the order. The
    // count and sums of the whole list come from a statement of their own (GridTotals), never
    // from fetching every page. Paging holds for the statement it was set on, until it is set
    // again with an empty key or a new statement is begun (clearSql, setSql); a detail
    // dataset or one with index fields reads all its rows regardless.
    //     q->setSql("select spbh, spmc, xhgg from dd_spmcb where lb= :lb");
    //     q->setPaging("spmc", "spbh");
    //     q->open(); // the first 100 rows; the grid asks for more as it scrolls
    // The first page walks the order until a page is full (InOrder), or reads the rows the
    // statement's conditions select and sorts them (ByFilter). ByFilter is for a list held to
    // a period whose order follows the date, as documents numbered by their day: PostgreSQL,
    // taking the period's rows to be spread evenly over the order, would otherwise walk every
    // older row before the period's first. SQLite reads such a list by the period already.
    enum class FirstPage { InOrder, ByFilter };
    void setPaging(const QString &order, const QString &key,
                   FirstPage firstPage = FirstPage::InOrder, int pageRows = 100);
    bool isPaged() const { return !m_pageColumns.isEmpty(); }

    // Cursor. recordCount reads every row; holdsOneRow no more than two.
    int recordCount();
    bool holdsOneRow();
    bool isEmpty();
    int recNo() const { return m_current; }
    void setRecNo(int row);
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = false,
                bool partialKey = false);

    // Fields.
    int fieldCount() const { return static_cast<int>(m_fieldNames.size()); }
    int dataFieldCount() const { return m_dataColumns; } // the first fields: read, not calculated
    QString fieldName(int column) const { return m_fieldNames.at(column); }
    int fieldIndex(const QString &name) const;
    Field field(const QString &name);
    Field field(int column) { return Field(this, column); }
    QVariant value(int column) const;            // current row (or edit buffer)
    QVariant valueAt(int row, int column) const; // any row, ignoring the edit buffer

    // Calculated fields, filled by the hook for each row as it is fetched or posted.
    void addCalculatedField(const QString &name);
    std::function<void(Dataset &)> onCalcFields;

    // Table-style editing.
    void setUpdateTable(const QString &table, const QStringList &keyFields);
    QString updateTable() const { return m_updateTable; }
    void edit();
    void append();
    void post();
    void cancel();
    // Deletes the current row while it is stored as the dataset read it; DbError otherwise.
    void remove();
    void setValue(const QString &fieldName, const QVariant &value);
    void setValue(int column, const QVariant &value);
    std::function<void(Dataset &)> beforePost;
    std::function<void(Dataset &)> afterPost;
    std::function<void(Dataset &)> afterDelete;

    // Master-detail: this dataset shows the rows whose detail fields equal the master's
    // fields on its current row, ordered by the index fields.
    void setMaster(Dataset *master, const QStringList &masterFields,
                   const QStringList &detailFields, const QStringList &indexFields = {});

    // Sort the rows by one column (grid title clicks); the order lasts until the next open.
    void sortBy(int column, bool ascending);

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowsFetched(int first, int last);
    void layoutChanged();

private:
    friend class Field;
    QString keyCondition(ParameterList *values) const;
    // The stored row that value() reads, or -1 (edit buffer, no row).
    int storedRow() const
    {
        if (m_state == State::Edit || m_state == State::Insert)
            return -1;
        if (m_calcRow >= 0)
            return m_calcRow;
        if (m_current < 0 || m_current >= static_cast<int>(m_view.size()))
            return -1;
        return m_view[static_cast<size_t>(m_current)];
    }
    void readRecordLayout(const QStringList &columns);
    int fetchRows(int limit);
    void storeRow(int physical);
    void calculate(int physical);
    void applyMaster();
    void moveTo(int row);
    void ensureFetched(int row);
    std::unique_ptr<RowSource> openPage(int rows);
    QStringList pageConditions(const QStringList &marks) const;
    void rememberPageEnd(int physical);
    void writeInsert();
    void writeUpdate();

    Connection *m_connection;
    QString m_sql;
    ParameterList m_parameters;
    State m_state = State::Inactive;

    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    int m_dataColumns = 0;
    QStringList m_calculated;
    RowStore m_store;
    std::vector<int> m_all;  // physical rows in dataset order
    std::vector<int> m_view; // rows shown (the master's matching rows, or all)
    std::unique_ptr<RowSource> m_pending;

    QStringList m_pageColumns; // the order and then the key
    std::vector<bool> m_pageDescending;
    int m_pageRows = 100;
    FirstPage m_firstPage = FirstPage::InOrder;
    bool m_morePages = false;
    int m_pageLeft = 0;              // rows of the open page not read yet
    int m_pagedRows = 0;             // rows read by pages so far
    std::vector<QVariant> m_pageEnd; // the order values of the last row read

    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    QString m_updateTable;
    QStringList m_keyFields;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_modified;
    int m_calcRow = -1;

    Dataset *m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QStringList m_indexFields;
};

// The stored row to read a typed value from directly, or -1 to read the value whole.
inline int Field::storedRow() const
{
    if (m_column < 0 || m_column >= m_dataset->m_store.columns())
        return -1;
    return m_dataset->storedRow();
}

inline QString Field::asString() const
{
    QString text;
    const int row = storedRow();
    if (row >= 0 && m_dataset->m_store.text(row, m_column, &text))
        return text;
    return convertedString();
}

inline double Field::asFloat() const
{
    double number;
    const int row = storedRow();
    if (row >= 0 && m_dataset->m_store.number(row, m_column, &number))
        return number;
    return convertedFloat();
}

inline qint64 Field::asLargeInt() const
{
    qint64 number;
    const int row = storedRow();
    if (row >= 0 && m_dataset->m_store.integer(row, m_column, &number))
        return number;
    return convertedLargeInt();
}
