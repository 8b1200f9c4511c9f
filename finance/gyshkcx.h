/*
 * Declares the supplier payment query window, a PaymentQueryForm adding only a constructor.
 */
#pragma once

#include "paymentquery.h"

// "还供应商货款查询".
class TFormgyshkcx : public PaymentQueryForm
{
    Q_OBJECT
public:
    TFormgyshkcx();
};

extern TFormgyshkcx *Formgyshkcx;
