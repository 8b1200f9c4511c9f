#pragma once

#include "partnerlist.h"

// The supplier list "供应商管理".
class TFormgysgl : public PartnerListForm
{
    Q_OBJECT
public:
    TFormgysgl();

    QPushButton *BitBtn2; // 删除
    QAction *N3;          // 删除一条供应商, the grid's menu

    void N3Click();
};

extern TFormgysgl *Formgysgl;
