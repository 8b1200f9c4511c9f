/*
 * Declares the customer payment query window, a PaymentQueryForm adding only a constructor.
 */
#pragma once

#include "paymentquery.h"

// "客户收款明细查询".
class TFormkhhkmx : public PaymentQueryForm
{
    Q_OBJECT
public:
    TFormkhhkmx();
};

extern TFormkhhkmx *Formkhhkmx;
