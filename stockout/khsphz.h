#pragma once

#include "salessummary.h"

// The sales of a period by customer and goods.
class TFormkhsphz : public SalesSummaryBase
{
    Q_OBJECT
public:
    TFormkhsphz();
};

extern TFormkhsphz *Formkhsphz;
