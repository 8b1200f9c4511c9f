#pragma once

#include "documents/linequery.h"

// The stock-in line query.
class TFormrkmxcx : public LineQueryBase
{
    Q_OBJECT
public:
    TFormrkmxcx();

public slots:
    void BitBtn4Click() override; // ">>>" beside the supplier box
};

extern TFormrkmxcx *Formrkmxcx;
