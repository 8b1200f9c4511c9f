#pragma once

#include "core/mdiform.h"
#include "platform/grid/gridcolumn.h"

#include <QList>
#include <functional>

class CategoryPane;
class Dataset;
class ListGrid;
class QHBoxLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;

// What a category list window shows.
struct CategoryListSetup
{
    QString treeTable;   // CategoryTable::Goods, ::Suppliers, ::Customers
    QString masterTable; // "dd_spmcb" or a partner table (PartnerAccount)
    Dataset *dataset;    // the grid's shared dataset, e.g. DataHub::shared("qgyscx")
    QString keyField;    // the code column: LocateKey after a click, located after "修改"
    QList<GridColumn> columns;
    Dataset *categoryCheck = nullptr; // counts a category's rows before it is deleted; the
                                      // grid's dataset when not set
};

// The management window of master rows beside their category tree: goods, suppliers and
// customers. It owns the tree with its four labels and context menu, the grid `dbgrid3`, the
// buttons "导出Excel" (BitBtn3), "返回" (BitBtn4), "树型展开" (BitBtn10) and "树型收缩"
// (BitBtn11), and the timer `Timer1` that expands the tree 300 ms after showing.
//
// How a window plugs in:
//
//   TFormgysgl::TFormgysgl()
//       : CategoryListForm(Formgysgl, QStringLiteral("供应商管理"),
//                          {.treeTable = CategoryTable::Suppliers,
//                           .masterTable = PartnerAccount::supplier().partnerTable,
//                           .dataset = DataHub::shared(QStringLiteral("qgyscx")),
//                           .keyField = PartnerAccount::supplier().partnerKey,
//                           .columns = {{.fieldName = PartnerAccount::supplier().partnerKey, ...}},
//                           .categoryCheck = DataHub::shared(QStringLiteral("qkhcx"))})
//   {
//       setObjectName(QStringLiteral("Formgysgl"));
//       BitBtn9 = commandButton("BitBtn9", QStringLiteral("新增"), [this] { BitBtn9Click(); });
//       ...
//       arrangeCommands({BitBtn9, BitBtn1, BitBtn2, BitBtn3, BitBtn10, BitBtn11, BitBtn4});
//       showWindow(); // FormShow: fills the tree, lists every row in entry order
//   }
//
// The window's own buttons read the category labels of `pane()` (lblNodeCaption empty: no
// category chosen yet), the current row of the dataset, and call locateKey() after an editor.
class CategoryListForm : public MdiForm
{
    Q_OBJECT
public:
    ListGrid *dbgrid3;     // the master rows (the setup's dataset and columns)
    QPushButton *BitBtn3;  // 导出Excel
    QPushButton *BitBtn4;  // 返回
    QPushButton *BitBtn10; // 树型展开
    QPushButton *BitBtn11; // 树型收缩
    QTimer *Timer1;

    CategoryPane *pane() const { return m_pane; }
    Dataset *dataset() const { return m_setup.dataset; }

    void BitBtn3Click(); // "导出Excel"
    void dbgrid3CellClick();
    void Timer1Timer();

protected:
    template <class T>
    CategoryListForm(T *&instance, const QString &caption, const CategoryListSetup &setup)
        : MdiForm(instance, caption), m_setup(setup)
    {
        build();
    }

    // A button of the command row whose click runs the action, its errors handled.
    QPushButton *commandButton(const char *name, const QString &caption,
                               std::function<void()> action);
    // The command row in the order given, which is also its place on the Tab road.
    void arrangeCommands(const QList<QPushButton *> &buttons);
    // Adds a hint line above the command row (the red "提示：..." of a window).
    void addHint(const QString &text);
    void showWindow();

    // The row whose key begins with LocateKey, ignoring case, becomes current.
    void locateKey();
    bool hasRows() const;

    void formClose() override;

private:
    void build();
    void FormShow();

    CategoryListSetup m_setup;
    CategoryPane *m_pane = nullptr;
    QHBoxLayout *m_commands = nullptr;
    QVBoxLayout *m_top = nullptr;
};
