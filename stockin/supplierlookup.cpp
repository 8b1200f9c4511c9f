#include "supplierlookup.h"

#include "core/dbware.h"
#include "documents/pickers.h"
#include "documents/queries.h"
#include "platform/db/dataset.h"

#include <QLineEdit>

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
