#include "ckglll.h"

#include "core/dbware.h"

TFormckglll *Formckglll = nullptr;

TFormckglll::TFormckglll() : MdiForm(Formckglll, QStringLiteral("物料领料单管理"))
{
    setObjectName(QStringLiteral("Formckglll"));
}

void TFormckglll::formClose()
{
    dbhouse->qckmxcx->close();
    dbhouse->qckhzcx->close();
    dbhouse->qddwjcx->close();
}
