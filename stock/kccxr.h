#pragma once

#include "core/mdiform.h"

class TFormkccxr : public MdiForm
{
    Q_OBJECT
public:
    TFormkccxr();

protected:
    void formClose() override;
};

extern TFormkccxr *Formkccxr;
