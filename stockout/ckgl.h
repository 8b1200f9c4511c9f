#pragma once

#include "core/mdiform.h"

class TFormckgl : public MdiForm
{
    Q_OBJECT
public:
    TFormckgl();

protected:
    void formClose() override;
};

extern TFormckgl *Formckgl;
