/*
 * Edits a category table and its tree view together. Add, rename and delete build their statements
 * from the checked names and run them through one reused Dataset inside Guard::run. A node changes
 * only when that work succeeded, and the view's edit counter is then raised so that a running
 * TTreeFill reads again. Add and delete first check, in a transaction, that the stored rows still
 * match the view; when they do not, the user gets the stale message and the tree is refilled.
 * CategoryAncestry reads a category's chain of parent IDs across up to eight levels, binds it into
 * statements, and supplies the subtree condition that holdsRows counts with.
 */
#include "core/treeutils.h"

#include "core/partneraccount.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <stdexcept>

namespace {

// Bounds both the nesting allowed by addCategory and the eight ancestry slots fid to fid8.
constexpr int MaxLevels = 8;

int levelOf(const QTreeWidgetItem *node)
{
    // The root is level 0 and its children are level 1.
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// Whether the category is stored as shown, its ID under its parent and caption; it then stays
// so until the caller's transaction ends. On PostgreSQL a shared lock: saves into one category
// go on side by side, and a delete, which locks the rows of its branch for writing, waits for
// them (and they for it). SQLite's write transaction holds every row. The root has no row.
bool holdCategory(Dataset &lookup, const QString &table, const TNodeData &node, int parentId)
{
    // The root is not stored, so it always counts as held.
    if (node.ID == 0)
        return true;
    lookup.close();
    // Filters on the columns ID, PID and Caption2 under these exact names, not on the configured
    // field names.
    lookup.setSql(QStringLiteral("select ID from ") + table +
                  QStringLiteral(" where ID= :id and PID= :pid and Caption2= :caption") +
                  (lookup.connection()->dialect() == DbDialect::Postgres
                       ? QStringLiteral(" for share")
                       : QString()));
    lookup.setParameter(QStringLiteral("id"), node.ID);
    lookup.setParameter(QStringLiteral("pid"), parentId);
    lookup.setParameter(QStringLiteral("caption"), node.Caption);
    lookup.open();
    // Any row found means the category is stored as the view shows it.
    const bool held = !lookup.isEmpty();
    lookup.close();
    return held;
}

TNodeData parentData(const QTreeWidgetItem *node)
{
    // The root has no parent, and the default TNodeData gives it parent ID 0.
    return node->parent() ? TreeNode::data(node->parent()) : TNodeData{};
}

} // namespace

TTreeUtils::TTreeUtils(QTreeWidget *tree, Connection *connection, const QString &tableName,
                       const QString &idField, const QString &parentField,
                       const QString &captionField, const QString &rootCaption)
    : m_tree(tree), m_connection(connection),
      m_query(std::make_unique<Dataset>(connection, QStringLiteral("TreeUtils"))),
      m_tableName(tableName), m_idField(idField), m_parentField(parentField),
      m_captionField(captionField), m_rootCaption(rootCaption)
{
    // Checked before any statement is built from these names.
    RequireCategoryTable(tableName, {idField, parentField, captionField});
}

TTreeUtils::~TTreeUtils() = default;

void TTreeUtils::FillTree()
{
    // The fill frees itself when it is done.
    new TTreeFill(m_tree, m_tableName, m_idField, m_parentField, m_captionField, m_rootCaption,
                  m_connection);
}

bool TTreeUtils::AddNode(const QString &caption, QTreeWidgetItem *node)
{
    return addCategory(caption, node, false);
}

bool TTreeUtils::AddChildNode(const QString &caption, QTreeWidgetItem *node)
{
    return addCategory(caption, node, true);
}

bool TTreeUtils::addCategory(const QString &caption, QTreeWidgetItem *node, bool asChild)
{
    // Falls back to the selected node, then the root, then a newly made root.
    if (!node)
        node = selectedNode();
    if (!node)
        node = rootNode();
    if (!node)
        node = TreeNode::addRoot(m_tree, m_rootCaption);
    // The level is that of the given node, so both a child and a sibling of a level-8 node are
    // refused. A level-7 node may still take a child at level 8.
    if (levelOf(node) >= MaxLevels) {
        Prompt::message(QStringLiteral("最多只能创建8级目录"));
        return false;
    }
    // A sibling of the root goes under the root.
    QTreeWidgetItem *parent = asChild || !node->parent() ? node : node->parent();
    const int parentId = TreeNode::data(parent).ID;
    int id = 0;
    bool held = false;
    const bool ran = Guard::run([&] {
        // A parent deleted meanwhile would leave the new category where no tree reaches it.
        Transaction transaction(*m_connection);
        // Holds the parent row, checked under its own parent, so that a delete of that parent
        // waits for this transaction.
        held = holdCategory(*m_query, m_tableName, TreeNode::data(parent), parentData(parent).ID);
        if (!held)
            return;
        // Taken inside the transaction, after the parent is held.
        id = newId();
        // kmh stores the ID as text and kmm repeats the caption; Caption2, kmh and kmm are written
        // under these exact names.
        execute(QStringLiteral("Insert into ") + m_tableName + QStringLiteral(" (") + m_idField +
                    QLatin1Char(',') + m_parentField + QStringLiteral(",Caption2,kmh,kmm)") +
                    QStringLiteral(" values(:id,:pid,:caption,:kmh,:kmm)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("pid"), parentId},
                 {QStringLiteral("caption"), caption},
                 {QStringLiteral("kmh"), QString::number(id)},
                 {QStringLiteral("kmm"), caption}});
        transaction.commit();
    });
    // Guard::run has dealt with the failure, and no node is added.
    if (!ran)
        return false;
    // The parent has changed or gone since it was shown: the user is told and the view is read
    // again.
    if (!held) {
        Prompt::message(ShownRow::staleMessage());
        FillTree();
        return false;
    }
    // The node is added only after the commit; markEdited makes a fill that is still running read
    // again.
    TreeNode::add(parent, {id, caption});
    TreeNode::markEdited(m_tree);
    return true;
}

// One above every ID in the view and in the table: rows the view does not show (a branch
// another workstation deleted meanwhile) still hold their IDs.
int TTreeUtils::newId()
{
    // Example: a view maximum of 12 and a table maximum of 15 give 16.
    int highest = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        highest = std::max(highest, TreeNode::data(*it).ID);
    m_query->close();
    m_query->setSql(QStringLiteral("select max(") + m_idField +
                    QStringLiteral(") as expr1000 from ") + m_tableName);
    m_query->open();
    highest = std::max(highest, m_query->field(QStringLiteral("expr1000")).asInteger());
    m_query->close();
    return highest + 1;
}

void TTreeUtils::RenameNode(const QString &caption, QTreeWidgetItem *node)
{
    if (!node)
        return;
    const bool ran = Guard::run([&] {
        // A single update, without a transaction or a check that the row is unchanged. The node is
        // renamed only when the update ran.
        execute(QStringLiteral("Update ") + m_tableName + QStringLiteral(" set ") + m_captionField +
                    QStringLiteral("= :caption  where ") + m_idField + QStringLiteral(" = :id"),
                {{QStringLiteral("caption"), caption},
                 {QStringLiteral("id"), TreeNode::data(node).ID}});
    });
    if (ran) {
        TreeNode::setCaption(node, caption);
        TreeNode::markEdited(m_tree);
    }
}

bool TTreeUtils::DeleteNode(QTreeWidgetItem *node)
{
    if (!node)
        return false;
    // Thrown outside Guard::run, so the caller receives it.
    if (node == rootNode())
        throw std::runtime_error("禁止删除根节点！");
    enum class Outcome { Changed, Filled, Deleted };
    // Stays Changed when the shown branch no longer matches the table; commit is reached only when
    // the branch matched and holds no rows.
    Outcome outcome = Outcome::Changed;
    const bool ran = Guard::run([&] {
        Transaction transaction(*m_connection);
        if (!deleteShownBranch(node))
            return;
        // Counted with the whole branch locked: a save into any of its categories has either
        // committed and is counted, or waits and then finds its category gone.
        if (holdsRows(TreeNode::data(node).ID)) {
            outcome = Outcome::Filled;
            return;
        }
        transaction.commit();
        outcome = Outcome::Deleted;
    });
    if (!ran)
        return false;
    if (outcome == Outcome::Filled) {
        Prompt::message(filledMessage());
        return false;
    }
    if (outcome == Outcome::Changed) {
        Prompt::message(ShownRow::staleMessage());
        FillTree();
        return false;
    }
    // Deleting a QTreeWidgetItem also frees its children.
    delete node;
    TreeNode::markEdited(m_tree);
    return true;
}

// Deepest level first, and only the branch as the view shows it: every category stored under
// the caption and parent shown, none stored under them that the view does not show. A category
// renamed, moved or added by another workstation since, or deleted and its ID given to a new
// one, keeps the whole branch.
bool TTreeUtils::deleteShownBranch(QTreeWidgetItem *node)
{
    const TNodeData shown = TreeNode::data(node);
    const int parent = node->parent() ? TreeNode::data(node->parent()).ID : 0;
    // The row is identified by its ID, and its parent and caption must match what is shown.
    const ShownRow row(m_tableName, {{m_idField, shown.ID}},
                       {{m_parentField, parent}, {m_captionField, shown.Caption}});
    if (!row.isStored(*m_connection))
        return false;
    m_query->close();
    // The children that are stored now, read by parent ID.
    m_query->setSql(QStringLiteral("select ") + m_idField + QStringLiteral(" from ") + m_tableName +
                    QStringLiteral(" where ") + m_parentField + QStringLiteral(" = :id"));
    m_query->setParameter(QStringLiteral("id"), shown.ID);
    m_query->open();
    QSet<int> stored;
    for (m_query->first(); !m_query->eof(); m_query->next())
        stored.insert(m_query->field(m_idField).asInteger());
    m_query->close();
    QSet<int> children;
    for (int i = 0; i < node->childCount(); ++i)
        children.insert(TreeNode::data(node->child(i)).ID);
    // Example: stored {4, 5} against shown {4} means another workstation added 5, so the branch is
    // kept.
    if (stored != children)
        return false;
    // Children are deleted before their parent, deepest first. A mismatch further down returns
    // false after earlier deletes, and DeleteNode then leaves the transaction uncommitted.
    for (int i = 0; i < node->childCount(); ++i)
        if (!deleteShownBranch(node->child(i)))
            return false;
    execute(QStringLiteral("Delete from ") + m_tableName + QStringLiteral(" where ") + m_idField +
                QStringLiteral(" = :id"),
            {{QStringLiteral("id"), shown.ID}});
    return true;
}

bool TTreeUtils::holdsRows(int id)
{
    // Without a master table nothing is counted, and any branch may be deleted.
    if (m_masterTable.isEmpty())
        return false;
    m_query->close();
    // Counts master rows whose category or any recorded ancestor is this ID.
    m_query->setSql(QStringLiteral("select count(*) as expr1001 from ") + m_masterTable +
                    QStringLiteral(" where ") + CategoryAncestry::subtreeCondition());
    CategoryAncestry::bindSubtree(*m_query, id);
    m_query->open();
    const bool holds = m_query->field(QStringLiteral("expr1001")).asInteger() > 0;
    m_query->close();
    return holds;
}

void TTreeUtils::setMasterTable(const QString &table)
{
    // Checked before storing, because holdsRows writes the name into a statement.
    RequireMasterTable(table);
    m_masterTable = table;
}

QString TTreeUtils::filledMessage()
{
    return QStringLiteral("此类别下面还有记录，不能删除！");
}

void TTreeUtils::execute(const QString &sql, const QVariantHash &params)
{
    m_query->close();
    m_query->setSql(sql);
    // Parameters are set by name, so the hash's order does not matter.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query->setParameter(it.key(), it.value());
    m_query->execute();
}

void TTreeUtils::GetNodeData(QTreeWidgetItem *node, TNodeData &data) const
{
    // A null node means the root; with no root at all, the result is ID 0 with the root caption.
    if (!node)
        node = rootNode();
    data = node ? TreeNode::data(node) : TNodeData{0, m_rootCaption};
}

int TTreeUtils::SelectedID() const
{
    const QTreeWidgetItem *node = selectedNode();
    // -1 when nothing is selected, apart from the root's 0.
    return node ? TreeNode::data(node).ID : -1;
}

QString TTreeUtils::SelectedCaption() const
{
    const QTreeWidgetItem *node = selectedNode();
    return node ? TreeNode::data(node).Caption : QString();
}

QTreeWidgetItem *TTreeUtils::rootNode() const
{
    return m_tree ? m_tree->topLevelItem(0) : nullptr;
}

QTreeWidgetItem *TTreeUtils::selectedNode() const
{
    if (!m_tree)
        return nullptr;
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void RequireMasterTable(const QString &table)
{
    // Only these three tables are accepted, because the name is written into statements.
    if (table != QLatin1String("dd_spmcb") && table != PartnerAccount::supplier().partnerTable &&
        table != PartnerAccount::customer().partnerTable)
        throw std::invalid_argument("not a master table: " + table.toStdString());
}

std::optional<CategoryAncestry> CategoryAncestry::Of(Dataset &lookup, const QString &tableName,
                                                     int jiid, int fid, const QString &lb)
{
    RequireCategoryTable(tableName);
    // No ancestry when the category is no longer stored under fid with caption lb.
    if (!holdCategory(lookup, tableName, {jiid, lb}, fid))
        return std::nullopt;
    CategoryAncestry ancestry;
    ancestry.lb = lb;
    ancestry.jiid = jiid;
    ancestry.fid[0] = fid;
    // Step k reads the parent of the k-th ancestor; the root has no row.
    int id = fid;
    // fid[k] is the parent of fid[k-1], read from columns id and PID. Example: category 9 under 5
    // under 2 under the root gives fid[0]=5, then fid[1]=2, then fid[2]=0, and the loop stops. A
    // missing row also reads as 0.
    for (int k = 1; k < MaxLevels && id != 0; ++k) {
        lookup.close();
        lookup.setSql(QStringLiteral("select * from ") + tableName +
                      QStringLiteral(" where id= :id "));
        lookup.setParameter(QStringLiteral("id"), id);
        lookup.open();
        id = lookup.isEmpty() ? 0 : lookup.field(QStringLiteral("PID")).asInteger();
        lookup.close();
        ancestry.fid[k] = id;
    }
    return ancestry;
}

QString CategoryAncestry::goneMessage(const QString &lb)
{
    // The caption lb fills %1.
    return QStringLiteral(
               "类别“%1”已被其他用户修改或删除，本次没有保存任何数据，请重新打开窗口选择类别。")
        .arg(lb);
}

void CategoryAncestry::bindTo(Dataset &statement) const
{
    // fid[0] binds :fid and fid[k] binds :fid(k+1), so fid[7] binds :fid8.
    statement.setParameter(QStringLiteral("lb"), lb);
    statement.setParameter(QStringLiteral("jiid"), jiid);
    statement.setParameter(QStringLiteral("fid"), fid[0]);
    for (int k = 1; k < MaxLevels; ++k)
        statement.setParameter(QStringLiteral("fid%1").arg(k + 1), fid[k]);
}

QString CategoryAncestry::subtreeCondition()
{
    // A row is matched when its own category (jiid) or any ancestor slot equals the bound ID, so
    // the category and every category below it count.
    return QStringLiteral("( fid= :fid or jiid= :jiid or fid2= :fid2 or fid3= :fid3 or fid4= "
                          ":fid4 or fid5= :fid5 or fid6= :fid6 or fid7= :fid7 or fid8= :fid8 )");
}

void CategoryAncestry::bindSubtree(Dataset &statement, int id)
{
    // The one ID is bound to all nine names of subtreeCondition().
    for (const char *name : {"fid", "jiid", "fid2", "fid3", "fid4", "fid5", "fid6", "fid7", "fid8"})
        statement.setParameter(QString::fromLatin1(name), id);
}
