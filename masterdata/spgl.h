#pragma once

#include "core/mdiform.h"

class TFormspgl : public MdiForm
{
    Q_OBJECT
public:
    TFormspgl();

protected:
    void formClose() override;
};

extern TFormspgl *Formspgl;
