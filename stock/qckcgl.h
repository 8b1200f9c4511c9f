#pragma once

#include "openingstock.h"

// Corrects the quantity of the goods of the stock list's current row. The goods code is the
// one the list filled in and cannot be changed here.
class TFormqckcgl : public OpeningStockDialog
{
    Q_OBJECT
public:
    explicit TFormqckcgl(QWidget *parent = nullptr);

    QLineEdit *Edit9; // 期初数量

protected:
    void save() override;
};
