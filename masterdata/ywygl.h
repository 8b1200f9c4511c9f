#pragma once

#include "core/mdiform.h"

class TFormywygl : public MdiForm
{
    Q_OBJECT
public:
    TFormywygl();

protected:
    void formClose() override;
};

extern TFormywygl *Formywygl;
