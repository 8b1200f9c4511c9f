#pragma once

#include "core/mdiform.h"

class Dataset;
class ListGrid;
class QLineEdit;
class QPushButton;
struct StatementSide;

// Every customer, or every supplier, with its opening arrears, its documents, what it has paid
// and what it still owes, with the sums in the footer. The figures are worked out from the
// documents and the ledger at each query, so they are current after every receipt and payment.
class PartnerStatsForm : public MdiForm
{
    Q_OBJECT
public:
    QLineEdit *Edit1;                                   // partner: code, name or phone
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4; // 查询, 导出Excel, 打印列表, 返回
    ListGrid *dbgrid3; // a row a partner with its figures, the sums in the footer
    Dataset *rows;     // the rows of dbgrid3

    void BitBtn1Click(); // "查询"
    void BitBtn2Click(); // "导出Excel"
    void BitBtn3Click(); // "打印列表"

protected:
    template <class T>
    PartnerStatsForm(T *&instance, const QString &caption, const StatementSide &side)
        : MdiForm(instance, caption), m_side(side)
    {
        buildControls();
    }
    void formClose() override;

private:
    void buildControls();
    void calculate(Dataset &row);

    const StatementSide &m_side;
};
