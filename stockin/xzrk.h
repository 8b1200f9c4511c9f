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
    void BitBtn10Click() override; // ">>>" beside "供货商编号", and Enter in it
    void BitBtn11Click() override; // ">>>" beside "物料编号", and Enter in it
    void BitBtn7Click();           // "先添加供货商"
    void BitBtn15Click();          // "先添加物料"

protected:
    QVariantHash entryLine() override;
    QVariantHash goodsLine(Dataset &row) override;
    void takeGoods(Dataset &row) override;

private:
    void takeSupplier(Dataset &row);
};

extern TFormxzrk *Formxzrk;
