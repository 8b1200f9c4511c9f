#pragma once

#include "documents/linequery.h"

// The stock-out line query: the stored sales lines.
class TFormckmxcx : public LineQueryBase
{
    Q_OBJECT
public:
    TFormckmxcx();

public slots:
    void BitBtn4Click() override; // ">>>" beside the customer box
};

extern TFormckmxcx *Formckmxcx;
