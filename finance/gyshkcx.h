#pragma once

#include "core/mdiform.h"

class TFormgyshkcx : public MdiForm
{
    Q_OBJECT
public:
    TFormgyshkcx();

protected:
    void formClose() override;
};

extern TFormgyshkcx *Formgyshkcx;
