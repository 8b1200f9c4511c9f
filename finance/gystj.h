/*
 * Declares the supplier statistics window, a PartnerStatsForm adding only a constructor.
 */
#pragma once

#include "partnerstats.h"

// "供应商应付款统计".
class TFormgystj : public PartnerStatsForm
{
    Q_OBJECT
public:
    TFormgystj();
};

extern TFormgystj *Formgystj;
