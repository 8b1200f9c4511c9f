#pragma once

#include "partnerlist.h"

// The customer list "客户管理": no delete of customers, a search, and the customers' points.
class TFormkhgl : public PartnerListForm
{
    Q_OBJECT
public:
    TFormkhgl();

    QPushButton *BitBtn6; // 查询
    QAction *N9;          // 修改期初积分, the grid's menu

    void BitBtn6Click();              // "查询"
    void search(const QString &text); // what "查询" does with the text typed
    void N9Click();
};

extern TFormkhgl *Formkhgl;
