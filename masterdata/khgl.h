#pragma once

#include "core/mdiform.h"

class TFormkhgl : public MdiForm
{
    Q_OBJECT
public:
    TFormkhgl();

protected:
    void formClose() override;
};

extern TFormkhgl *Formkhgl;
