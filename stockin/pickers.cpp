#include "pickers.h"

#include "document/queries.h"

#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

// The master-data pickers are not part of this build yet: the operator is told so, and a
// code that matches one row is still taken without them.
bool PickSupplier(QWidget *, bool)
{
    Prompt::message(QStringLiteral("供货商选择窗口尚未提供，请输入完整的供货商编号！"));
    return false;
}

QList<int> PickGoods(QWidget *, bool, bool *chosen)
{
    Prompt::message(QStringLiteral("物料选择窗口尚未提供，请在输入行中输入物料！"));
    *chosen = false;
    return {};
}

bool LookUpSupplierName(QWidget *owner, QLineEdit *box)
{
    Dataset *q = &prepareQuery(
        dbhouse->qkhcx, QStringLiteral("select * from dd_gysmcb where gysbh like :gysbh or "
                                       "gysmc like :gysmc or pyzjh like :pyzjh order by gysmc "));
    const QString pattern = box->text() + QLatin1Char('%');
    for (const char *name : {"gysbh", "gysmc", "pyzjh"})
        q->setParameter(QLatin1String(name), pattern);
    q->open();
    const bool taken = !q->isEmpty() && (q->recordCount() == 1 || PickSupplier(owner, false));
    if (taken)
        box->setText(q->field(QStringLiteral("gysmc")).asString());
    q->close();
    return taken;
}
