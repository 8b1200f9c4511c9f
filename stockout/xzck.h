#pragma once

#include "stockouteditor.h"

class Dataset;

// The sales editor: a sales stock-out document of one customer, its products, the amount
// received and the customer's debt.
class TFormxzck : public StockOutEditorBase
{
    Q_OBJECT
public:
    explicit TFormxzck(QWidget *owner);
    ~TFormxzck() override;

public slots:
    void iniClick() override;
    void BitBtn10Click() override;
    void BitBtn11Click() override;
    void BitBtn7Click();

protected:
    void refreshDebt(bool fillPaid) override;

private:
    void takeCustomer(Dataset &row, bool focusName);
    void takeProduct(Dataset &rows, int row);                  // into the entry row
    void addProducts(Dataset &rows, const QList<int> &ticked); // a work line each
};

extern TFormxzck *Formxzck;
