#pragma once

#include "core/mdiform.h"

class Dataset;
class ListGrid;
class QAction;
class QLineEdit;
class QPushButton;
class StatusPanels;

// The stock list: every stock row with a goods row, its quantity, its value at the goods'
// current purchase price and its status in colour, with the totals in the status bar. It opens
// the limits and opening-stock dialogs.
class TFormkccxr : public MdiForm
{
    Q_OBJECT
public:
    TFormkccxr();

    QLineEdit *Edit41;     // goods code, name, model or batch
    QPushButton *BitBtn1;  // >>>
    QPushButton *BitBtn38; // 查询
    QPushButton *BitBtn39; // 导出到Excel
    QPushButton *BitBtn73; // 库存上限下限设置
    QPushButton *BitBtn3;  // 期初数据录入
    QPushButton *BitBtn2;  // 修改期初库存
    ListGrid *dbgrid1;
    StatusPanels *sb1;
    QAction *N1; // 删除一条记录

public slots:
    void BitBtn38Click(); // "查询"
    void BitBtn1Click();  // ">>>" beside the search box: goods look-up
    void BitBtn39Click(); // "导出到Excel"
    void BitBtn73Click(); // "库存上限下限设置"
    void BitBtn2Click();  // "修改期初库存"
    void BitBtn3Click();  // "期初数据录入"
    void N1Click();
    void dbgrid1CellClick();

protected:
    void formClose() override;

private:
    void buildControls();
    void FormShow();
    void setSearch(Dataset *query, const QString &search);
    void showTotals();

    QString m_search; // the search of the last query, which the totals follow
};

extern TFormkccxr *Formkccxr;
