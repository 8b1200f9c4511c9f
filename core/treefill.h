#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

class QTreeWidget;
class QTreeWidgetItem;

// The category tables of customers, suppliers and goods: the only tables a tree is bound to.
namespace CategoryTable {
inline const QString Customers = QStringLiteral("jf_qyb");
inline const QString Suppliers = QStringLiteral("jf_qybgys");
inline const QString Goods = QStringLiteral("jf_qybsp");
} // namespace CategoryTable

// Table and column names are written into statements, so they must come from the program's
// constants: throws std::invalid_argument for any other table or for a column that is not a
// plain name.
void RequireCategoryTable(const QString &table, const QStringList &columns = {});

// The data of a node of a category tree view; the root carries ID 0.
struct TNodeData
{
    int ID = 0;
    QString Caption;
};

// The nodes of a category tree view, made alike by the fill and by the editing.
namespace TreeNode {
QTreeWidgetItem *addRoot(QTreeWidget *tree, const QString &caption);
QTreeWidgetItem *add(QTreeWidgetItem *parent, const TNodeData &data); // as the last child
TNodeData data(const QTreeWidgetItem *node);
void setCaption(QTreeWidgetItem *node, const QString &caption);
// Every change of a view's categories is counted, so that a fill that began before it knows
// that its rows are out of date.
void markEdited(QTreeWidget *tree);
int edits(const QTreeWidget *tree);
} // namespace TreeNode

// One category of the fill, in the order the view shows them; level 1 is under the root.
struct TreeFillRow
{
    int ID = 0;
    QString Caption;
    int level = 1;
};

// Fills a tree view from its category table in a thread of its own. The thread reads through
// a connection of its own (a connection belongs to the thread that opened it) and hands the
// rows to the view's thread by a signal. Starts at once and frees itself when done.
//
// The rows are merged into the view: nodes of categories already shown stay the same objects.
// When the view's categories were changed while the rows were read, they are read once more.
// A fill still running when the program ends is waited for.
class TTreeFill : public QThread
{
    Q_OBJECT
public:
    TTreeFill(QTreeWidget *tree, const QString &tableName, const QString &idField,
              const QString &parentField, const QString &captionField, const QString &rootCaption,
              Connection *connection);
    ~TTreeFill() override;

signals:
    // An empty error when every row was read.
    void rowsRead(const QList<TreeFillRow> &rows, const QString &error);

protected:
    void run() override { Execute(); }
    void Execute();

private:
    TTreeFill(QTreeWidget *tree, const QString &tableName, const QString &idField,
              const QString &parentField, const QString &captionField, const QString &rootCaption,
              const ConnectionParams &params);
    QList<TreeFillRow> readRows() const;
    void showRows(const QList<TreeFillRow> &rows, const QString &error);
    void mergeRows(const QList<TreeFillRow> &rows);

    QPointer<QTreeWidget> m_tree;
    QString m_tableName;
    QString m_idField;
    QString m_parentField;
    QString m_captionField;
    QString m_rootCaption;
    ConnectionParams m_params;
    int m_editsAtStart = 0;
};
