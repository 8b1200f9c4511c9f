#pragma once

#include "core/mdiform.h"

class TFormkhtj : public MdiForm
{
    Q_OBJECT
public:
    TFormkhtj();

protected:
    void formClose() override;
};

extern TFormkhtj *Formkhtj;
