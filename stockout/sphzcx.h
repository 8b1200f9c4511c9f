#pragma once

#include "salessummary.h"

// The sales of a period by goods.
class TFormsphzcx : public SalesSummaryBase
{
    Q_OBJECT
public:
    TFormsphzcx();
};

extern TFormsphzcx *Formsphzcx;
