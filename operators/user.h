#pragma once

#include "core/mdiform.h"

class Tuserfm : public MdiForm
{
    Q_OBJECT
public:
    Tuserfm();

protected:
    void formClose() override;
};

extern Tuserfm *userfm;
