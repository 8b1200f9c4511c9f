#pragma once

#include "core/treefill.h"

#include <QVariantHash>
#include <array>
#include <memory>
#include <optional>

class Dataset;

// Binds a tree view to one category table (ID, PID, caption; root with ID 0, at most 8 levels
// below it) and changes the table and the view together. A statement that fails changes
// neither; the error goes to the application's handler and the call reports false.
class TTreeUtils
{
public:
    TTreeUtils(QTreeWidget *tree, Connection *connection, const QString &tableName,
               const QString &idField, const QString &parentField, const QString &captionField,
               const QString &rootCaption);
    ~TTreeUtils();

    // Starts filling the view in the background and returns at once.
    void FillTree();

    // A node of nullptr means the selected node, or the root when nothing is selected.
    bool AddNode(const QString &caption, QTreeWidgetItem *node = nullptr);      // beside it
    bool AddChildNode(const QString &caption, QTreeWidgetItem *node = nullptr); // under it
    void RenameNode(const QString &caption, QTreeWidgetItem *node);
    // Deletes the node's whole branch while it is stored as shown and holds no row of the
    // master table, both decided with the branch locked; otherwise deletes nothing and tells
    // the operator (a branch changed meanwhile is shown anew). Throws std::runtime_error for
    // the root.
    bool DeleteNode(QTreeWidgetItem *node);
    // The table of the rows filed under these categories (RequireMasterTable), which keep
    // their branch; none when not set.
    void setMasterTable(const QString &table);
    static QString filledMessage(); // a branch that still holds rows

    void GetNodeData(QTreeWidgetItem *node, TNodeData &data) const; // nullptr: the root
    int SelectedID() const;                                         // -1: nothing selected
    QString SelectedCaption() const;

private:
    bool addCategory(const QString &caption, QTreeWidgetItem *node, bool asChild);
    int newId();
    bool deleteShownBranch(QTreeWidgetItem *node);
    bool holdsRows(int id);
    void execute(const QString &sql, const QVariantHash &params);
    QTreeWidgetItem *rootNode() const;
    QTreeWidgetItem *selectedNode() const;

    QPointer<QTreeWidget> m_tree;
    Connection *m_connection;
    std::unique_ptr<Dataset> m_query;
    QString m_tableName;
    QString m_idField;
    QString m_parentField;
    QString m_captionField;
    QString m_rootCaption;
    QString m_masterTable;
};

// The tables whose rows are filed under categories: the goods' and the partners'. Throws
// std::invalid_argument for any other, as their names are written into statements.
void RequireMasterTable(const QString &table);

// The category columns of a master row created under a category node: its caption `lb`, its
// ID `jiid`, its parent's ID `fid` as the tree shows it, and the 2nd to 8th ancestors `fid2` ..
// `fid8` from the category table (0 at and above the root). A category thus lists its whole
// subtree as the rows whose `jiid` or any `fid` equals its ID.
struct CategoryAncestry
{
    QString lb;
    int jiid = 0;
    std::array<int, 8> fid{}; // fid, fid2 .. fid8

    // Looks the ancestors up in the category table through the caller's dataset, in the
    // caller's transaction, while the category is stored as the save shows it (ID, parent
    // and caption); it then stays so until the transaction ends, and a delete of its branch
    // waits. Nothing when it was deleted, renamed or its ID given to another category. A save
    // calls it before it locks anything else, so that a delete, which locks categories only,
    // never waits on it in a cycle.
    static std::optional<CategoryAncestry> Of(Dataset &lookup, const QString &tableName, int jiid,
                                              int fid, const QString &lb);
    static QString goneMessage(const QString &lb); // when Of found nothing
    // Sets the parameters :lb, :jiid, :fid, :fid2 .. :fid8 of an insert.
    void bindTo(Dataset &statement) const;

    // The rows of a category's whole subtree: the condition on a master table, and its
    // parameters bound to the category's ID.
    static QString subtreeCondition();
    static void bindSubtree(Dataset &statement, int id);
};
