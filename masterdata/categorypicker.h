#pragma once

#include "platform/grid/gridcolumn.h"

#include <QDialog>
#include <QList>

class CategoryPane;
class Dataset;
class ListGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The object names of a picker's buttons, as its callers address them. An empty name: the
// picker has no such button.
struct PickerButtonNames
{
    QString search;   // "查询"
    QString choose;   // "选择": modal result 6
    QString cancel;   // "取消": modal result 7
    QString add;      // "新增", hidden unless the caller shows it
    QString modify;   // "修改", hidden unless the caller shows it
    QString back;     // "返回": modal result 7, hidden unless the caller shows it
    QString expand;   // "树型展开"; with it the tree is expanded 300 ms after showing
    QString collapse; // "树型收缩"
};

// What a category picker shows.
struct CategoryPickerSetup
{
    QString caption;
    QString treeTable;   // CategoryTable::Goods, ::Suppliers, ::Customers
    QString masterTable; // "dd_spmcb" or a partner table (PartnerAccount)
    Dataset *dataset;    // the rows the caller prepared, e.g. DataHub::shared("qkhcx")
    QList<GridColumn> columns;
    QString searchLabel; // above the search box `Edit1`
    PickerButtonNames buttons;
    QString editRight; // the menu item of the rows' management window: "新增" and "修改" need it
};

// A modal picker of master rows beside their category tree (goods, suppliers, customers).
//
// The caller's side: fill and open the dataset with the rows to offer, create the picker with
// itself as owner, show the optional buttons it wants, run it through Prompt::execModal, read
// the current row of the dataset when the result is 6 (7 or anything else: nothing chosen),
// and free it. Showing the picker leaves the caller's rows as they are: only a search or a
// click on a category replaces them.
//
// "选择", Enter in the grid and a double click on a row end it with 6; "取消" and "返回" with
// 7. Showing it empties the four category labels, fills the tree and puts the focus on the grid.
//
// How a picker plugs in:
//
//   TFormdcgysqmv::TFormdcgysqmv(QWidget *owner)
//       : CategoryPicker(owner, {.caption = QStringLiteral("供货商信息"),
//                                .treeTable = CategoryTable::Suppliers,
//                                .masterTable = PartnerAccount::supplier().partnerTable,
//                                .dataset = DataHub::shared(QStringLiteral("qkhcx")),
//                                .columns = {...},
//                                .searchLabel = QStringLiteral("输入供货商编号或名称或助记符"),
//                                .buttons = {.search = "BitBtn3", .choose = "BitBtn1",
//                                            .cancel = "BitBtn2", .add = "BitBtn4",
//                                            .modify = "BitBtn5", .back = "BitBtn6"}})
//   {
//       BitBtn3 = searchButton(); ...
//   }
//   void TFormdcgysqmv::search() { ...fill dataset() from Edit1->text() and open it... }
//   void TFormdcgysqmv::addClicked() { ...the editor in new mode... }
class CategoryPicker : public QDialog
{
    Q_OBJECT
public:
    CategoryPicker(QWidget *owner, const CategoryPickerSetup &setup);
    ~CategoryPicker() override;

    QLineEdit *Edit1; // search text
    ListGrid *dbgrid3;
    QLabel *searchLabel;

    CategoryPane *pane() const { return m_pane; }
    Dataset *dataset() const { return m_setup.dataset; }

    QPushButton *searchButton() const { return m_search; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *modifyButton() const { return m_modify; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *expandButton() const { return m_expand; }
    QPushButton *collapseButton() const { return m_collapse; }
    QTimer *expandTimer() const { return m_expandTimer; }

    void FormShow();
    // Shows "新增" and "修改", to an operator who holds the right of the rows' management
    // window only: the editor they open is that window's.
    void offerEditing();

protected:
    virtual void search() = 0;
    virtual void addClicked() {}
    virtual void modifyClicked() {}
    // Enter in the grid; by default "选择".
    virtual void gridEnter();
    virtual void beforeChoose() {}

    // Extra controls between the search row and the grid (the goods picker's "全选").
    void addToSearchRow(QWidget *widget);
    bool hasRows() const;

    void showEvent(QShowEvent *event) override;

private:
    QPushButton *button(const QString &name, const QString &caption);

    CategoryPickerSetup m_setup;
    CategoryPane *m_pane;
    QPushButton *m_search = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_expand = nullptr;
    QPushButton *m_collapse = nullptr;
    QTimer *m_expandTimer = nullptr;
    QHBoxLayout *m_searchRow;
    bool m_shown = false;
};
