#pragma once

#include "core/mdiform.h"

class TFormgysgl : public MdiForm
{
    Q_OBJECT
public:
    TFormgysgl();

protected:
    void formClose() override;
};

extern TFormgysgl *Formgysgl;
