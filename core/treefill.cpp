/*
 * Checks category table and column names, builds the nodes of a category tree view, and runs
 * TTreeFill. The constructor validates the names and starts the thread. run() reads every category
 * through a connection of its own, orders the rows depth first with their levels, and emits
 * rowsRead, which reaches showRows in the view's thread. showRows reports an error, starts a fresh
 * fill when the view's edit counter has moved, or merges the rows into the nodes already shown.
 * The edit counter is a dynamic property on the QTreeWidget that TTreeUtils raises through
 * TreeNode::markEdited.
 */
#include "core/treefill.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <stdexcept>

void RequireCategoryTable(const QString &table, const QStringList &columns)
{
    // Letters, digits and underscores, not starting with a digit: "ID" passes, while "a b" or
    // "x;y" throws.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Exact comparison with the three CategoryTable constants.
    const bool known = table == CategoryTable::Customers || table == CategoryTable::Suppliers ||
                       table == CategoryTable::Goods;
    if (!known)
        throw std::invalid_argument("not a category table: " + table.toStdString());
    for (const QString &column : columns)
        if (!plainName.match(column).hasMatch())
            throw std::invalid_argument("not a column name: " + column.toStdString());
}

namespace TreeNode {
namespace {

// ID and caption are kept in roles of column 0, apart from the displayed text.
constexpr int IdRole = Qt::UserRole;
constexpr int CaptionRole = Qt::UserRole + 1;

void setData(QTreeWidgetItem *node, const TNodeData &data, const QIcon &icon)
{
    node->setText(0, data.Caption);
    node->setData(0, IdRole, data.ID);
    node->setData(0, CaptionRole, data.Caption);
    node->setIcon(0, icon);
}

QIcon categoryIcon()
{
    // The closed folder is used for Normal and the open one for Selected, so a selected category
    // shows open.
    const QStyle *style = QApplication::style();
    QIcon icon;
    icon.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal);
    icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

} // namespace

QTreeWidgetItem *addRoot(QTreeWidget *tree, const QString &caption)
{
    auto *root = new QTreeWidgetItem(tree);
    // The root carries ID 0, the parent value from which the fill starts.
    setData(root, {0, caption}, QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon));
    return root;
}

QTreeWidgetItem *add(QTreeWidgetItem *parent, const TNodeData &data)
{
    auto *node = new QTreeWidgetItem(parent);
    setData(node, data, categoryIcon());
    return node;
}

TNodeData data(const QTreeWidgetItem *node)
{
    // A node without these roles reads as ID 0 and an empty caption.
    return {node->data(0, IdRole).toInt(), node->data(0, CaptionRole).toString()};
}

void setCaption(QTreeWidgetItem *node, const QString &caption)
{
    node->setText(0, caption);
    node->setData(0, CaptionRole, caption);
}

namespace {
const char *const EditsProperty = "categoryEdits";
}

void markEdited(QTreeWidget *tree)
{
    // A null tree is ignored. The unset property reads as 0, so the first edit stores 1.
    if (tree)
        tree->setProperty(EditsProperty, edits(tree) + 1);
}

int edits(const QTreeWidget *tree)
{
    return tree ? tree->property(EditsProperty).toInt() : 0;
}

} // namespace TreeNode

TTreeFill::TTreeFill(QTreeWidget *tree, const QString &tableName, const QString &idField,
                     const QString &parentField, const QString &captionField,
                     const QString &rootCaption, Connection *connection)
    : TTreeFill(tree, tableName, idField, parentField, captionField, rootCaption,
                connection->params())
{}

TTreeFill::TTreeFill(QTreeWidget *tree, const QString &tableName, const QString &idField,
                     const QString &parentField, const QString &captionField,
                     const QString &rootCaption, const ConnectionParams &params)
    : m_tree(tree), m_tableName(tableName), m_idField(idField), m_parentField(parentField),
      m_captionField(captionField), m_rootCaption(rootCaption), m_params(params),
      m_editsAtStart(TreeNode::edits(tree))
{
    // Checked before start(), so a rejected name throws before any thread runs.
    RequireCategoryTable(tableName, {idField, parentField, captionField});
    // This object lives in the view's thread, so the rows arrive there.
    connect(this, &TTreeFill::rowsRead, this, &TTreeFill::showRows);
    // The object deletes itself once run() returns; the destructor's wait() then returns at once.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The thread must not outlive the program's objects.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { wait(); });
    // run() calls Execute() on the new thread.
    start();
}

TTreeFill::~TTreeFill()
{
    // Blocks until run() has returned, so a running thread is never destroyed.
    wait();
}

void TTreeFill::Execute()
{
    QList<TreeFillRow> rows;
    QString error;
    try {
        // Only DbError is caught. On an error the rows stay empty and the error text is its
        // reason().
        rows = readRows();
    } catch (const DbError &e) {
        error = e.reason();
    }
    emit rowsRead(rows, error);
}

QList<TreeFillRow> TTreeFill::readRows() const
{
    // A connection opened in this thread from the copied parameters.
    Connection connection;
    connection.setParams(m_params);
    if (!connection.open())
        throw DbError(connection.lastError());
    Dataset q(&connection, QStringLiteral("TreeFill"));
    // The names were checked by RequireCategoryTable. Ordering by ID puts siblings in ID order.
    q.setSql(QStringLiteral("Select * from ") + m_tableName + QStringLiteral(" order by ") +
             m_idField);
    q.open();
    // Rows are grouped by parent ID. Example: (1,parent 0,A), (2,1,B), (3,0,C) give children[0] =
    // {A, C} and children[1] = {B}.
    QHash<int, QList<TNodeData>> children;
    for (q.first(); !q.eof(); q.next())
        children[q.field(m_parentField).asInteger()].append(
            {q.field(m_idField).asInteger(), q.field(m_captionField).asString()});
    q.close();

    // Depth first from the root. Rows that the root does not reach are left out, and a row is
    // placed once, so a parent chain that loops back cannot recurse for ever.
    QList<TreeFillRow> rows;
    // Seeded with 0, so a row whose own ID is 0 is skipped.
    QSet<int> placed{0};
    std::function<void(int, int)> addChildren = [&](int parentId, int level) {
        for (const TNodeData &child : children.value(parentId)) {
            if (placed.contains(child.ID))
                continue;
            placed.insert(child.ID);
            rows.append({child.ID, child.Caption, level});
            addChildren(child.ID, level + 1);
        }
    };
    // The example yields A at level 1, B at level 2 and C at level 1. A loop such as 5 under 6 and
    // 6 under 5 is never reached from 0 and is left out.
    addChildren(0, 1);
    return rows;
}

void TTreeFill::showRows(const QList<TreeFillRow> &rows, const QString &error)
{
    // A window closed meanwhile has nothing to show, not even an error.
    if (!m_tree)
        return;
    if (!error.isEmpty()) {
        // Ensures the view still has a root after a failed read.
        if (m_tree->topLevelItemCount() == 0)
            TreeNode::addRoot(m_tree, m_rootCaption);
        Guard::handle(DbError(error));
        return;
    }
    // Rows read before an edit are dropped. A new fill with the same parameters reads again, and
    // this object is freed once its thread has finished.
    if (TreeNode::edits(m_tree) != m_editsAtStart) {
        new TTreeFill(m_tree, m_tableName, m_idField, m_parentField, m_captionField, m_rootCaption,
                      m_params);
        return;
    }
    // Painting is off during the merge, so the tree is drawn once at the end.
    m_tree->setUpdatesEnabled(false);
    mergeRows(rows);
    // The operator opens the root onto a tree already expanded.
    m_tree->expandAll();
    // mergeRows has created the root if it was missing, so topLevelItem(0) exists.
    m_tree->topLevelItem(0)->setExpanded(false);
    m_tree->setUpdatesEnabled(true);
}

// Each row's node is the one the view already has for its ID, moved into place, or a new one;
// nodes of categories no longer in the table go.
void TTreeFill::mergeRows(const QList<TreeFillRow> &rows)
{
    // Every node, the root included, is collected before any is moved.
    QList<QTreeWidgetItem *> shown;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        shown << *it;
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (!root)
        root = TreeNode::addRoot(m_tree, m_rootCaption);
    // If two nodes carry one ID, the later one replaces the earlier in the hash, and the earlier
    // one is dropped as gone.
    QHash<int, QTreeWidgetItem *> byId;
    for (QTreeWidgetItem *node : std::as_const(shown))
        if (node != root)
            byId.insert(TreeNode::data(node).ID, node);

    QSet<QTreeWidgetItem *> kept{root};
    QList<QTreeWidgetItem *> path{root};
    for (const TreeFillRow &row : rows) {
        // path holds the root and then the current ancestors. Example: after a level-1 row A, path
        // is [root, A]; a level-2 row keeps that size and lands under A, and a level-1 row shrinks
        // path to [root].
        path.resize(row.level);
        QTreeWidgetItem *node = byId.take(row.ID);
        if (node) {
            // The node is detached and appended with its children, so siblings end up in row
            // order. Its children move in turn when their own rows come.
            node->parent()->removeChild(node);
            path.last()->addChild(node);
            TreeNode::setCaption(node, row.Caption);
        } else {
            node = TreeNode::add(path.last(), {row.ID, row.Caption});
        }
        kept.insert(node);
        path.append(node);
    }
    // Gone nodes hold no kept ones any more: detached first, they are freed one by one.
    QList<QTreeWidgetItem *> gone;
    for (QTreeWidgetItem *node : std::as_const(shown))
        if (!kept.contains(node))
            gone << node;
    // Kept nodes were moved out earlier, so each gone node holds only gone nodes. Once all are
    // detached, qDeleteAll frees each node exactly once.
    for (QTreeWidgetItem *node : std::as_const(gone)) {
        if (QTreeWidgetItem *parent = node->parent())
            parent->removeChild(node);
        else
            m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(node));
    }
    qDeleteAll(gone);
}
