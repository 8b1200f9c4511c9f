/*
 * Fills a filter box with a supplier's name. The supplier side is asked to offer suppliers
 * matching the box text, and the result is read from qkhcx. A single match is taken directly,
 * several go to the picker, and qkhcx is closed in every case.
 */
#include "supplierlookup.h"

#include "core/dbware.h"
#include "documents/pickers.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"

#include <QLineEdit>

bool LookUpSupplierName(QWidget *owner, QLineEdit *box)
{
    const PartnerSide &side = PartnerSide::supplier();
    PartnerPicker::offerMatching(side, box->text(), false);
    Dataset *q = dbhouse->qkhcx;
    const bool taken = !q->isEmpty() && (q->holdsOneRow() || PickSupplier(owner, false));
    if (taken)
        box->setText(q->field(side.account.nameColumn).asString());
    q->close();
    return taken;
}
