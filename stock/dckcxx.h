#pragma once

#include <QDialog>

class ListGrid;
class QLineEdit;
class QPushButton;

// The stock-row picker: the operator chooses one stock row with its goods data.
//
// The caller's side:
//   1. Fill dbhouse->qdckc with StockRowSelect, a condition of its own and an order, and open
//      it, e.g. the requisition editor's ">>>":
//        q->setSql(StockRowSelect + " and (dd_spmcb.spbh like :spbh or dd_spmcb.spmc like :spmc"
//                  " or dd_spmcb.xhgg like :xhgg or dd_spmcb.pyzjh like :pyzjh ) "
//                  " order by dd_spmcb.spbh,dd_spmcb.spmc");
//   2. Create the picker with itself as parent and show it with Prompt::execModal.
//   3. A result of 6 means chosen: read the columns from the current row of dbhouse->qdckc
//      (ckmc, spbh, jhdj, spmc, xhgg, dw, kcsl, expr1001, kczt, sx, xx, qx, qxdw, scrq, yxrq,
//      ph, pzwh, cd). Any other result means no choice.
//   4. Let the picker go (a local object).
// Showing the picker leaves qdckc as the caller prepared it; only "查询" replaces its rows.
// "确定", Enter in the grid and a double click on a row give 6; "取消" gives 7.
class TFormdckcxx : public QDialog
{
    Q_OBJECT
public:
    explicit TFormdckcxx(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // goods code, name, model, batch or pinyin code
    QPushButton *BitBtn3; // 查询
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消
    ListGrid *dbgrid1;

public slots:
    void BitBtn3Click(); // "查询"

protected:
    void showEvent(QShowEvent *event) override;
};

// The stock rows with a goods row, as the picker shows them, before the caller's condition.
extern const QString StockRowSelect;
