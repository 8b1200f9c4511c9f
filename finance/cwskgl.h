#pragma once

#include "statementwindow.h"

// The receivables statements: what customers owe the factory.
class TFormcwskgl : public StatementWindow
{
    Q_OBJECT
public:
    TFormcwskgl();
};

extern TFormcwskgl *Formcwskgl;
