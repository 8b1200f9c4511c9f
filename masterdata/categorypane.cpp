/*
 * Drives the category tree beside a master list. SetCategoryFilter writes the SQL that narrows a
 * master table to one node's subtree. CategoryPane fills the tree through TTreeUtils, copies the
 * selected node into four hidden labels, and on a click refills the window's dataset and emits
 * filtered. With editing on, the context menu adds, renames or deletes categories through the
 * category dialogs and TTreeUtils, and the delete first fills the check dataset to refuse a
 * category in use. FormShow must run before any menu action, because it creates m_tree.
 */
#include "categorypane.h"

#include "categorydialogs.h"

#include "core/dbware.h"
#include "core/treeutils.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Shown when the chosen node's caption is empty.
const QString NoArea = QStringLiteral("请先选择一个区域!");

QAction *menuAction(const char *name, const QString &caption, QWidget *owner)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // Adding the action to the owner is what puts it in the menu under Qt::ActionsContextMenu.
    owner->addAction(action);
    return action;
}

} // namespace

void SetCategoryFilter(Dataset &dataset, const QString &masterTable, int nodeId, bool root,
                       const CategoryCondition &condition)
{
    // The table is checked before close(), so a rejected table leaves the dataset as it was.
    RequireMasterTable(masterTable);
    // The dataset is only closed and re-prepared here; the caller opens it.
    dataset.close();
    if (root) {
        dataset.setSql(QStringLiteral("select * from ") + masterTable +
                       QStringLiteral("  order by iid "));
    } else {
        // The condition is appended straight after the subtree clause, so its text carries its own
        // leading " and ", as in " and wlorcp= :t1 ".
        dataset.setSql(QStringLiteral("select * from ") + masterTable + QStringLiteral("  where ") +
                       CategoryAncestry::subtreeCondition() + condition.sql +
                       QStringLiteral("   order by iid "));
        // The node ID is bound into the subtree clause first, and then the condition's own
        // parameters by name, such as t1.
        CategoryAncestry::bindSubtree(dataset, nodeId);
        for (auto it = condition.params.cbegin(); it != condition.params.cend(); ++it)
            dataset.setParameter(it.key(), it.value());
    }
    // A page at a time in entry order.
    dataset.setPaging(QString(), QStringLiteral("iid"));
}

CategoryPane::CategoryPane(const QString &treeTable, const QString &masterTable, Dataset *dataset,
                           QWidget *parent)
    : QWidget(parent), tree1(new QTreeWidget(this)), lblNodeCaption(new QLabel(this)),
      lblNodeIndex(new QLabel(this)), lblParentCaption(new QLabel(this)),
      lblParentIndex(new QLabel(this)), N4(nullptr), N5(nullptr), N2(nullptr), N7(nullptr),
      m_treeTable(treeTable), m_masterTable(masterTable), m_dataset(dataset)
{
    RequireMasterTable(masterTable);
    tree1->setObjectName(QStringLiteral("tree1"));
    tree1->setHeaderHidden(true);
    // With sorting off, nodes keep the order FillTree inserts them in.
    tree1->setSortingEnabled(false);
    lblNodeCaption->setObjectName(QStringLiteral("lblNodeCaption"));
    lblNodeIndex->setObjectName(QStringLiteral("lblNodeIndex"));
    lblParentCaption->setObjectName(QStringLiteral("lblParentCaption"));
    lblParentIndex->setObjectName(QStringLiteral("lblParentIndex"));
    // The labels hold state that the window and the dialogs read; they are never shown.
    for (QLabel *label : {lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex})
        label->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree1);

    // A focus that comes by key makes the first node current without selecting it: only a node
    // the operator selects is the category.
    connect(tree1, &QTreeWidget::itemSelectionChanged, this, [this] { tree1Change(); });
    // Only a click refills the dataset. Moving the selection by keys updates the labels through
    // tree1Change but leaves the list as it was.
    connect(tree1, &QTreeWidget::itemClicked, this, Guard::guarded([this] { tree1Click(); }));
}

// Defined here, where TTreeUtils is complete, so the unique_ptr can destroy it.
CategoryPane::~CategoryPane() = default;

void CategoryPane::enableEditing(Dataset *check)
{
    // Without this call m_check stays null, but then there is no context menu to reach N2Click
    // either.
    m_check = check;
    tree1->setToolTip(QStringLiteral("鼠标右键有新增修改功能"));
    tree1->setContextMenuPolicy(Qt::ActionsContextMenu);
    N4 = menuAction("N4", QStringLiteral("新增同级类别"), tree1);
    N5 = menuAction("N5", QStringLiteral("新增下一级类别"), tree1);
    N2 = menuAction("N2", QStringLiteral("删除类别"), tree1);
    N7 = menuAction("N7", QStringLiteral("编辑类别"), tree1);
    connect(N4, &QAction::triggered, this, Guard::guarded([this] { N4Click(); }));
    connect(N5, &QAction::triggered, this, Guard::guarded([this] { N5Click(); }));
    connect(N2, &QAction::triggered, this, Guard::guarded([this] { N2Click(); }));
    connect(N7, &QAction::triggered, this, Guard::guarded([this] { N7Click(); }));
}

void CategoryPane::FormShow()
{
    // Cleared so a selection from an earlier showing is not passed on to the add dialog.
    for (QLabel *label : {lblNodeCaption, lblNodeIndex, lblParentCaption, lblParentIndex})
        label->clear();
    // Each showing replaces the previous TTreeUtils with a new one bound to the current
    // connection.
    m_tree = std::make_unique<TTreeUtils>(tree1, dbhouse->adoconn, m_treeTable,
                                          QStringLiteral("ID"), QStringLiteral("PID"),
                                          QStringLiteral("Caption2"), QStringLiteral("所有"));
    m_tree->setMasterTable(m_masterTable);
    m_tree->FillTree();
}

void CategoryPane::setExpanded(bool expanded)
{
    // Repainting is held off so that the whole tree is redrawn once rather than once for each
    // node.
    tree1->setUpdatesEnabled(false);
    // The HasChildren flag visits only nodes with children; leaves are left alone.
    for (QTreeWidgetItemIterator it(tree1, QTreeWidgetItemIterator::HasChildren); *it; ++it)
        (*it)->setExpanded(expanded);
    tree1->setUpdatesEnabled(true);
}

void CategoryPane::expandAll()
{
    setExpanded(true);
}

void CategoryPane::collapseAll()
{
    setExpanded(false);
}

QTreeWidgetItem *CategoryPane::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = tree1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CategoryPane::tree1Change()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    const TNodeData data = TreeNode::data(node);
    // The root stands in as its own parent: selecting a root with ID 1 shows its caption and 1 in
    // both label pairs.
    const TNodeData parent = TreeNode::data(node->parent() ? node->parent() : node);
    lblNodeCaption->setText(data.Caption);
    lblNodeIndex->setText(QString::number(data.ID));
    lblParentCaption->setText(parent.Caption);
    lblParentIndex->setText(QString::number(parent.ID));
}

QTreeWidgetItem *CategoryPane::chosenNode()
{
    QTreeWidgetItem *node = selectedNode();
    // An empty tree or no selection returns nullptr silently.
    if (tree1->topLevelItemCount() == 0 || !node)
        return nullptr;
    // SelectedCategory is written before the empty check, so an empty caption is stored too.
    SelectedCategory = TreeNode::data(node).Caption;
    if (SelectedCategory.isEmpty()) {
        Prompt::message(NoArea);
        return nullptr;
    }
    return node;
}

// The root is the node without a parent, whatever its text: a category that an operator
// happens to name like the root still lists only its own subtree.
void CategoryPane::fill(Dataset &dataset, QTreeWidgetItem *node)
{
    const bool root = node->parent() == nullptr;
    // subtreeCondition is asked only for a non-root node, and only when it is set.
    SetCategoryFilter(dataset, m_masterTable, TreeNode::data(node).ID, root,
                      root || !subtreeCondition ? CategoryCondition{} : subtreeCondition());
    dataset.open();
}

void CategoryPane::tree1Click()
{
    if (QTreeWidgetItem *node = chosenNode()) {
        fill(*m_dataset, node);
        // Emitted only after a fill; nothing is emitted when chosenNode returns nullptr.
        emit filtered();
    }
}

void CategoryPane::addCategory(bool asChild)
{
    QTreeWidgetItem *node = selectedNode();
    // An empty tree lets the first category be added with node null; otherwise a selected node
    // with a caption is required.
    if (tree1->topLevelItemCount() > 0 && (!node || TreeNode::data(node).Caption.isEmpty())) {
        Prompt::message(NoArea);
        return;
    }
    TFormxzqy dialog(window());
    dialog.lblNodeCaption->setText(lblNodeCaption->text());
    dialog.lblParentCaption->setText(lblParentCaption->text());
    // Only a result of 6 goes on; anything else, including closing the dialog, adds nothing.
    if (Prompt::execModal(&dialog) != 6)
        return;
    // Surrounding spaces are dropped, so a name of only spaces is refused below.
    const QString caption = dialog.Edit1->text().trimmed();
    if (caption.isEmpty()) {
        Prompt::message(QStringLiteral("类别名称不能为空！"));
        return;
    }
    // Here node may be null, when the tree was empty.
    if (asChild)
        m_tree->AddChildNode(caption, node);
    else
        m_tree->AddNode(caption, node);
}

void CategoryPane::N2Click()
{
    QTreeWidgetItem *node = chosenNode();
    if (!node)
        return;
    // Asked again under the delete's lock; here only so that a category plainly in use is
    // not offered for deletion.
    fill(*m_check, node);
    // Any row under the category's subtree means it is in use, and the delete stops before asking.
    if (!m_check->isEmpty()) {
        Prompt::message(TTreeUtils::filledMessage());
        return;
    }
    const QString text = TreeNode::data(node).Caption;
    if (Prompt::question(QStringLiteral("你确认要删除\"") + text + QStringLiteral("\"吗?"),
                         QStringLiteral("提示")) != Prompt::Yes)
        return;
    m_tree->DeleteNode(node);
}

void CategoryPane::N7Click()
{
    // Unlike delete, rename takes the plain selection: an empty caption can be renamed, and
    // SelectedCategory is left unchanged.
    QTreeWidgetItem *node = selectedNode();
    if (!node)
        return;
    TFormxgt dialog(window());
    dialog.Edit1->setText(TreeNode::data(node).Caption);
    if (Prompt::execModal(&dialog) != 6)
        return;
    // The new name is passed as typed, without trimming.
    m_tree->RenameNode(dialog.Edit1->text(), node);
    // A goods or partner added next is filed under the caption as stored.
    tree1Change();
}
