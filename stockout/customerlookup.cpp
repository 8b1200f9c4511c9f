/*
 * Fills a filter box from the customer dataset qkhcx. A single match is taken at once, several go
 * through a modal picker, and qkhcx is closed on every path.
 */
#include "customerlookup.h"

#include "core/dbware.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

CustomerLookup LookUpCustomer(QWidget *owner, QLineEdit *box, const QString &column)
{
    PartnerPicker::offerMatching(PartnerSide::customer(), box->text(), false);
    Dataset *q = dbhouse->qkhcx;
    CustomerLookup result = CustomerLookup::NoMatch;
    // An empty result keeps NoMatch and leaves the box as typed.
    if (!q->isEmpty()) {
        bool taken = q->holdsOneRow();
        if (!taken) {
            TFormdckhqmv picker(owner);
            taken = Prompt::execModal(&picker) == Prompt::Yes;
        }
        if (taken)
            box->setText(q->field(column).asString());
        result = taken ? CustomerLookup::Taken : CustomerLookup::Declined;
    }
    q->close();
    return result;
}
