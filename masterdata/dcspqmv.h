#pragma once

#include "categorypicker.h"

class QCheckBox;

// The goods picker: the goods of one kind beside the goods category tree, any number of them
// ticked. The ticks belong to this picker alone; no other window or workstation sees them.
//
// The caller's side:
//   GoodsKind = QStringLiteral("物料");             // or "产品"
//   Goods::searchKind(*DataHub::shared("qspcx"), typedText, GoodsKind); // the rows offered;
//                                                   // stop without the picker when empty
//   TFormdcspqmv picker(this);                      // sets Formdcspqmv
//   picker.dbgrid3->setColumnVisible(TFormdcspqmv::SalesPriceColumn, false);
//   picker.offerEditing();                          // "先添加物料" only: 新增 and 修改
//   if (Prompt::execModal(&picker) == 6) {
//       if (picker.tickedCount() == 0) { Prompt::message("至少要钩先一条记录！"); return; }
//       Dataset *qspcx = picker.dataset();
//       for (int row : picker.tickedRows()) { qspcx->setRecNo(row); ...read its fields... }
//   }
// A caller that takes one goods reads the current row of "qspcx" after 6 instead.
class TFormdcspqmv : public CategoryPicker
{
    Q_OBJECT
public:
    static constexpr int PurchasePriceColumn = 6; // "单个进货价"
    static constexpr int SalesPriceColumn = 7;    // "单个销售价"

    explicit TFormdcspqmv(QWidget *owner);
    ~TFormdcspqmv() override;

    // The rows of the list shown that are ticked, in the grid's order, as rows of dataset().
    QList<int> tickedRows();
    // The goods ticked in this picker, also those ticked in a list shown before (a category
    // clicked since keeps earlier ticks).
    int tickedCount() const;

    QPushButton *BitBtn7; // 查询
    QPushButton *BitBtn5; // 选择
    QPushButton *BitBtn6; // 取消
    QPushButton *BitBtn4; // 新增
    QPushButton *BitBtn1; // 修改
    QPushButton *BitBtn8; // 树型展开
    QPushButton *BitBtn3; // 树型收缩
    QCheckBox *cb1;       // 全选
    QLabel *Label6;
    QLineEdit *Edit2;

    void cb1Click();

protected:
    void search() override;
    void addClicked() override;
    void modifyClicked() override;
    void gridEnter() override;
};

extern TFormdcspqmv *Formdcspqmv;

// A caller that takes one goods: the picker over the rows "qspcx" holds. True when the operator
// chose; the chosen goods is then the current row of "qspcx".
bool PickOneGoods(QWidget *owner);
