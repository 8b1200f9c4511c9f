#pragma once

#include "documents/doclist.h"

// The stock-in list: the stored stock-in documents with their lines.
class TFormrkgl : public DocListBase
{
    Q_OBJECT
public:
    TFormrkgl();

public slots:
    void BitBtn4Click() override; // ">>>" beside the supplier box

protected:
    DocEditorBase *createEditor() override;
};

extern TFormrkgl *Formrkgl;
