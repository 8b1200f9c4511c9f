#pragma once

#include "core/mdiform.h"

class TFormkhhkmx : public MdiForm
{
    Q_OBJECT
public:
    TFormkhhkmx();

protected:
    void formClose() override;
};

extern TFormkhhkmx *Formkhhkmx;
