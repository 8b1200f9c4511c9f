#pragma once

#include <QVariantHash>
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TTreeUtils;

// A condition added to the category filter for nodes other than the root, with its parameters
// (the goods picker's " and wlorcp= :t1 ").
struct CategoryCondition
{
    QString sql;
    QVariantHash params;
};

// The statement of a category filter on a master table (the goods' or a partner table):
// every row for the root, otherwise the rows of the node and of its whole subtree, in entry
// order. Throws std::invalid_argument for any other table.
void SetCategoryFilter(Dataset &dataset, const QString &masterTable, int nodeId, bool root,
                       const CategoryCondition &condition = {});

// The category side of a list window or picker: the tree of one category table, the four
// labels that describe the node selected last (its caption and ID, its parent's caption and
// ID; the root is its own parent), and the category filter of a click, which fills the
// window's dataset. A management window also turns on the tree's context menu, which adds,
// renames and deletes categories.
class CategoryPane : public QWidget
{
    Q_OBJECT
public:
    CategoryPane(const QString &treeTable, const QString &masterTable, Dataset *dataset,
                 QWidget *parent);
    ~CategoryPane() override;

    // Asked at each click for the condition on nodes other than the root.
    std::function<CategoryCondition()> subtreeCondition;

    // The context menu "新增同级类别", "新增下一级类别", "删除类别", "编辑类别". The delete
    // refuses a category that still has rows: seen first by filling `check` with its filter,
    // and decided as the branch is deleted, with it locked.
    void enableEditing(Dataset *check);

    void FormShow();  // empties the labels and fills the tree
    void expandAll(); // every node that has children
    void collapseAll();

    QTreeWidget *tree1;
    QLabel *lblNodeCaption;
    QLabel *lblNodeIndex;
    QLabel *lblParentCaption;
    QLabel *lblParentIndex;
    QAction *N4; // 新增同级类别
    QAction *N5; // 新增下一级类别
    QAction *N2; // 删除类别
    QAction *N7; // 编辑类别

    void tree1Change();
    void tree1Click();
    void N4Click() { addCategory(false); }
    void N5Click() { addCategory(true); }
    void N2Click();
    void N7Click();

signals:
    void filtered(); // a click has filled the dataset

private:
    QTreeWidgetItem *selectedNode() const;
    // The selected node for an action that needs one: nullptr, after the message when its
    // text is empty, or silently when there is none.
    QTreeWidgetItem *chosenNode();
    void fill(Dataset &dataset, QTreeWidgetItem *node);
    void addCategory(bool asChild);
    void setExpanded(bool expanded);

    QString m_treeTable;
    QString m_masterTable;
    Dataset *m_dataset;
    Dataset *m_check = nullptr;
    std::unique_ptr<TTreeUtils> m_tree;
};
