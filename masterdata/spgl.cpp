#include "spgl.h"

#include "core/dbware.h"

TFormspgl *Formspgl = nullptr;

TFormspgl::TFormspgl() : MdiForm(Formspgl, QStringLiteral("物凿/商品管理"))
{
    setObjectName(QStringLiteral("Formspgl"));
}

void TFormspgl::formClose()
{
    dbhouse->qspcx->close();
}
