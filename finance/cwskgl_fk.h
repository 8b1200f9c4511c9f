#pragma once

#include "statementwindow.h"

// The payables statements: what the factory owes its suppliers.
class TFormcwskgl_fk : public StatementWindow
{
    Q_OBJECT
public:
    TFormcwskgl_fk();
};

extern TFormcwskgl_fk *Formcwskgl_fk;
