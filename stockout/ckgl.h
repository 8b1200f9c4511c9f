#pragma once

#include "documents/doclist.h"

// The sales list: the stored sales documents with their lines.
class TFormckgl : public DocListBase
{
    Q_OBJECT
public:
    TFormckgl();

public slots:
    void BitBtn4Click() override; // ">>>" beside the customer box

protected:
    DocEditorBase *createEditor() override;
    void formClose() override;
};

extern TFormckgl *Formckgl;
