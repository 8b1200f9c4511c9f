#pragma once

#include "core/mdiform.h"

class TFormckglll : public MdiForm
{
    Q_OBJECT
public:
    TFormckglll();

protected:
    void formClose() override;
};

extern TFormckglll *Formckglll;
