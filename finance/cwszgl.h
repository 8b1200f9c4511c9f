#pragma once

#include "core/mdiform.h"

class TFormcwszgl : public MdiForm
{
    Q_OBJECT
public:
    TFormcwszgl();
};

extern TFormcwszgl *Formcwszgl;
