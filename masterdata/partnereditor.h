#pragma once

#include "core/treefill.h"

#include <QDialog>

struct PartnerSide;
class CategoryPane;
class Dataset;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The category node a window has chosen in its tree, and its parent (the root's parent is the
// root, ID 0). A new record is filed under the node.
struct CategoryChoice
{
    TNodeData node;
    TNodeData parent;

    bool isChosen() const { return !node.Caption.isEmpty(); }
    // The node last selected in a window's tree, as its four labels hold it.
    static CategoryChoice of(const CategoryPane &pane);
};

// The editor of one supplier or customer with its opening balance. Callers (the lists, the
// pickers, the document editors' "先添加…"):
//
//   TFormxzddgys editor(this);          // or TFormxzddkh for a customer
//   editor.prepareNew(chosenCategory);  // new mode: stays open for the next partner
//   // or: editor.prepareModify(*dbhouse->qkhcx);  modify mode over the dataset's current row
//   Prompt::execModal(&editor);
//
// The modal result means nothing. Every save is one transaction (the partner row and its
// opening-balance document) and refreshes the side's shared list (PartnerSide::listModel), so
// the grids showing it refresh; a failed save writes nothing and says why.
class PartnerEditor : public QDialog
{
    Q_OBJECT
public:
    PartnerEditor(const PartnerSide &side, QWidget *owner);

    const PartnerSide &side() const { return m_side; }

    // "新增" of a list or picker: the editor in new mode under the category chosen in the
    // pane, shown modally; without a chosen category only the side's message.
    static void openNew(const PartnerSide &side, QWidget *owner, const CategoryPane &pane);
    // "修改": the editor in modify mode over the dataset's current row, shown modally; false,
    // without a word, for a closed or empty dataset.
    static bool openModify(const PartnerSide &side, QWidget *owner, Dataset &rows);

    void prepareNew(const CategoryChoice &category);
    // Fills the boxes from the current row of a dataset over the side's table.
    void prepareModify(Dataset &row);
    // Empties the boxes for the next partner; the category stays.
    void ini();

    QLineEdit *Edit1; // code
    QLineEdit *Edit2; // name
    QLineEdit *Edit3; // contact
    QLineEdit *Edit4; // address
    QLineEdit *Edit5; // phone
    QLineEdit *Edit6; // fax
    QLineEdit *Edit7; // bank
    QLineEdit *Edit8; // bank account
    QLineEdit *Edit9; // tax number
    QPlainTextEdit *Memo1;
    QLineEdit *Edit10; // points, customers only, hidden
    QLineEdit *Edit11; // opening balance
    QLineEdit *ezdbh;  // the generated code, hidden
    QLabel *Label15;
    QLabel *lblNodeCaption;
    QPushButton *SpeedButton1; // 自动生成编号
    QPushButton *BitBtn1;      // 保存
    QPushButton *BitBtn2;      // 返回

public slots:
    void SpeedButton1Click();
    void BitBtn1Click(); // "保存"

private:
    void buildControls();
    bool readNumber(QLineEdit *box, const QString &label, double *value);
    bool codeExists(const QString &code);
    void update(const QString &code, double balance);
    bool insert(const QString &code, double balance, double points); // false: category gone
    void bindPartner(Dataset &statement, const QString &code, double balance);
    void refreshList();

    const PartnerSide &m_side;
    CategoryChoice m_category;
    bool m_modifying = false; // over a stored partner, which a save never inserts anew
};

// The supplier editor "编辑供应商".
class TFormxzddgys : public PartnerEditor
{
    Q_OBJECT
public:
    explicit TFormxzddgys(QWidget *owner);
};

// The customer editor "编辑客户资料".
class TFormxzddkh : public PartnerEditor
{
    Q_OBJECT
public:
    explicit TFormxzddkh(QWidget *owner);
};
