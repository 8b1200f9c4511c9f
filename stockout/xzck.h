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
    void BitBtn10Click() override; // ">>>" beside the customer code, and Enter in it
    void BitBtn11Click() override; // ">>>" beside the goods code, and Enter in it
    void BitBtn7Click();           // "先添加客户"

protected:
    void refreshDebt(bool fillPaid) override;
    QVariantHash goodsLine(Dataset &row) override;

private:
    void takeCustomer(Dataset &row, bool focusName);
};

extern TFormxzck *Formxzck;
