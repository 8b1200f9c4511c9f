#pragma once

#include "core/mdiform.h"

class TFormrkmxcx : public MdiForm
{
    Q_OBJECT
public:
    TFormrkmxcx();

protected:
    void formClose() override;
};

extern TFormrkmxcx *Formrkmxcx;
