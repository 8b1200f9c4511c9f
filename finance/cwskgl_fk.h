#pragma once

#include "core/mdiform.h"

class TFormcwskgl_fk : public MdiForm
{
    Q_OBJECT
public:
    TFormcwskgl_fk();

protected:
    void formClose() override;
};

extern TFormcwskgl_fk *Formcwskgl_fk;
