#pragma once

#include "openingstock.h"

// Sets the stock of any material, creating its stock row when it has none. Stays open for the
// next goods after each save.
class TFormsrqcsj : public OpeningStockDialog
{
    Q_OBJECT
public:
    explicit TFormsrqcsj(QWidget *parent = nullptr);

    QLineEdit *Edit10;    // 当前库存数量
    QPushButton *BitBtn4; // 选择商品资料

public slots:
    void BitBtn4Click(); // "选择商品资料"

protected:
    void save() override;
};
