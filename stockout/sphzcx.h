#pragma once

#include "core/mdiform.h"

class TFormsphzcx : public MdiForm
{
    Q_OBJECT
public:
    TFormsphzcx();

protected:
    void formClose() override;
};

extern TFormsphzcx *Formsphzcx;
