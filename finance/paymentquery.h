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
    QLineEdit *Edit59;                // partner: start of code, or name anywhere
    QLineEdit *Edit60, *Edit61;       // registration date from, to
    QPushButton *BitBtn61, *BitBtn62; // "查询", "导出Excel"
    QPushButton *BitBtn63, *BitBtn64; // ">>>" date pickers beside Edit60 and Edit61
    QPushButton *BitBtn1;             // "返回"
    ListGrid *DBGridEh1;              // the ledger rows (dd_hkb) found, one a receipt or payment
    StatusPanels *sb1;                // their total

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
