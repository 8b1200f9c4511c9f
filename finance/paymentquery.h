#pragma once

#include "core/mdiform.h"

class Dataset;
class ListGrid;
class QLineEdit;
class QPushButton;
class StatusPanels;
struct StatementSide;

// The receipts from customers, or the payments to suppliers, by partner and registration
// date, with their total. Reads only.
class PaymentQueryForm : public MdiForm
{
    Q_OBJECT
public:
    QLineEdit *Edit59, *Edit60, *Edit61;
    QPushButton *BitBtn61, *BitBtn62, *BitBtn63, *BitBtn64, *BitBtn1;
    ListGrid *DBGridEh1;
    StatusPanels *sb1;

    void FormShow();
    void BitBtn61Click(); // "查询"
    void BitBtn62Click(); // "导出Excel"

protected:
    template <class T>
    PaymentQueryForm(T *&instance, const QString &caption, const StatementSide &side, Dataset *list)
        : MdiForm(instance, caption), m_side(side), m_list(list)
    {
        buildControls();
    }
    void formClose() override;

private:
    void buildControls();

    const StatementSide &m_side;
    Dataset *m_list;
};
