#pragma once

#include "documents/doceditor.h"

class Dataset;

// The stock-in editor: a stock-in document of one supplier, its materials and the payment.
class TFormxzrk : public DocEditorBase
{
    Q_OBJECT
public:
    explicit TFormxzrk(QWidget *owner);
    ~TFormxzrk() override;

public slots:
    void BitBtn10Click() override;
    void BitBtn11Click() override;
    void BitBtn7Click();
    void BitBtn15Click();

protected:
    QVariantHash entryLine() override;
    QVariantHash goodsLine(Dataset &row) override;
    void takeGoods(Dataset &row) override;

private:
    void takeSupplier(Dataset &row);
};

extern TFormxzrk *Formxzrk;
