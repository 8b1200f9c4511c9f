#pragma once

#include "core/mdiform.h"

class Tyhsqglfm : public MdiForm
{
    Q_OBJECT
public:
    Tyhsqglfm();

protected:
    void formClose() override;
};

extern Tyhsqglfm *yhsqglfm;
