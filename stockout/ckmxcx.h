#pragma once

#include "core/mdiform.h"

class TFormckmxcx : public MdiForm
{
    Q_OBJECT
public:
    TFormckmxcx();

protected:
    void formClose() override;
};

extern TFormckmxcx *Formckmxcx;
