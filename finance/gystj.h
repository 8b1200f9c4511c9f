#pragma once

#include "core/mdiform.h"

class TFormgystj : public MdiForm
{
    Q_OBJECT
public:
    TFormgystj();

protected:
    void formClose() override;
};

extern TFormgystj *Formgystj;
