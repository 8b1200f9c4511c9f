#include "pickers.h"

#include "queries.h"

#include "core/dbware.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

namespace {

template <class Picker> bool pickPartner(QWidget *owner, bool withEditing)
{
    Picker picker(owner);
    if (withEditing)
        picker.offerEditing();
    return Prompt::execModal(&picker) == Prompt::Yes;
}

} // namespace

bool PickSupplier(QWidget *owner, bool withEditing)
{
    return pickPartner<TFormdcgysqmv>(owner, withEditing);
}

bool PickCustomer(QWidget *owner, bool withEditing)
{
    return pickPartner<TFormdckhqmv>(owner, withEditing);
}

QList<int> PickGoods(QWidget *owner, bool withEditing, int hiddenColumn, bool *chosen)
{
    TFormdcspqmv picker(owner);
    picker.dbgrid3->setColumnVisible(hiddenColumn, false);
    if (withEditing)
        picker.offerEditing();
    *chosen = Prompt::execModal(&picker) == Prompt::Yes;
    return *chosen ? picker.tickedRows() : QList<int>();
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
