#pragma once

#include "core/treefill.h"

#include <QVariantHash>
#include <array>
#include <memory>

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
    // Deletes the node's whole branch while it is stored as shown; otherwise deletes nothing,
    // tells the operator and fills the view anew. Throws std::runtime_error for the root.
    bool DeleteNode(QTreeWidgetItem *node);

    void GetNodeData(QTreeWidgetItem *node, TNodeData &data) const; // nullptr: the root
    int SelectedID() const;                                         // -1: nothing selected
    QString SelectedCaption() const;

private:
    bool addCategory(const QString &caption, QTreeWidgetItem *node, bool asChild);
    int newId();
    bool deleteShownBranch(QTreeWidgetItem *node);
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
};

// The category columns of a master row created under a category node: its caption `lb`, its
// ID `jiid`, its parent's ID `fid` as the tree shows it, and the 2nd to 8th ancestors `fid2` ..
// `fid8` from the category table (0 at and above the root). A category thus lists its whole
// subtree as the rows whose `jiid` or any `fid` equals its ID.
struct CategoryAncestry
{
    QString lb;
    int jiid = 0;
    std::array<int, 8> fid{}; // fid, fid2 .. fid8

    // Looks the ancestors up in the category table through the caller's dataset.
    static CategoryAncestry Of(Dataset &lookup, const QString &tableName, int jiid, int fid,
                               const QString &lb);
    // Sets the parameters :lb, :jiid, :fid, :fid2 .. :fid8 of an insert.
    void bindTo(Dataset &statement) const;
};
