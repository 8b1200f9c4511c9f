#pragma once

#include "core/mdiform.h"

class ListGrid;
class QLineEdit;
class QPushButton;
class StatusPanels;

// The sales of a period totalled net of returns, with the gross profit: by goods, or by
// customer and goods with a customer filter. Opening-balance lines count like any sales line.
// The rows stay empty until "统计".
class SalesSummaryBase : public MdiForm
{
    Q_OBJECT
public:
    QLineEdit *Edit1;           // goods: start of code, name or model
    QLineEdit *Edit2;           // from date (">>>" BitBtn4)
    QLineEdit *Edit3;           // to date (">>>" BitBtn5)
    QLineEdit *Edit4 = nullptr; // customer: start of code or name (by customer only)
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5; // 统计, 导出Excel, 返回, >>>, >>>
    QPushButton *BitBtn6 = nullptr; // customer look-up (by customer only)
    ListGrid *dbgrid3;              // a row a goods (by customer: a customer and goods) of qtjcx
    StatusPanels *sb1;              // "总销售金额" and "总利润金额" of the rows

    void BitBtn1Click(); // 统计
    void BitBtn2Click(); // 导出Excel
    void BitBtn4Click(); // from-date picker
    void BitBtn5Click(); // to-date picker
    void BitBtn6Click(); // customer look-up

protected:
    template <class T>
    SalesSummaryBase(T *&instance, const QString &caption, bool byCustomer)
        : MdiForm(instance, caption), m_byCustomer(byCustomer)
    {
        build();
    }
    void formClose() override;

private:
    void build();
    void FormShow();

    const bool m_byCustomer;
};
