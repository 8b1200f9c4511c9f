/*
 * Declares the customer statistics window, a PartnerStatsForm adding only a constructor.
 */
#pragma once

#include "partnerstats.h"

// "客户应收款统计".
class TFormkhtj : public PartnerStatsForm
{
    Q_OBJECT
public:
    TFormkhtj();
};

extern TFormkhtj *Formkhtj;
