#pragma once

#include "core/mdiform.h"

class TFormrkgl : public MdiForm
{
    Q_OBJECT
public:
    TFormrkgl();
};

extern TFormrkgl *Formrkgl;
