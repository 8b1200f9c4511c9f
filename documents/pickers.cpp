/*
 * Opens the master-data pickers modally and reports whether a choice was made. The two partner
 * pickers share one template, and the goods picker hides one column and returns the ticked rows.
 */
#include "pickers.h"

#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/prompt.h"

namespace {

template <class Picker> bool pickPartner(QWidget *owner, bool withEditing)
{
    Picker picker(owner);
    if (withEditing)
        picker.offerEditing();
    // Only a Yes result counts as chosen.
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
