#pragma once

#include "core/mdiform.h"

class TFormkhsphz : public MdiForm
{
    Q_OBJECT
public:
    TFormkhsphz();

protected:
    void formClose() override;
};

extern TFormkhsphz *Formkhsphz;
