#pragma once

#include "documents/doclist.h"

// The requisition list: the stored requisitions with their lines.
class TFormckglll : public DocListBase
{
    Q_OBJECT
public:
    TFormckglll();

protected:
    DocEditorBase *createEditor() override;
    void formClose() override;
};

extern TFormckglll *Formckglll;
