#pragma once

#include "core/mdiform.h"

class TFormcwskgl : public MdiForm
{
    Q_OBJECT
public:
    TFormcwskgl();

protected:
    void formClose() override;
};

extern TFormcwskgl *Formcwskgl;
