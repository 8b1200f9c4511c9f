/*
 * Shows the date picker modally and, unless it is cancelled, writes the chosen date into the box
 * as date text.
 */
#include "pickerbutton.h"

#include "core/pickdate.h"
#include "platform/db/valuetext.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

bool pickDateInto(QWidget *owner, QLineEdit *box)
{
    TBrDateForm picker(owner);
    if (Prompt::execModal(&picker) != TBrDateForm::ResultOk)
        return false;
    box->setText(ValueText::date(picker.GetDate()));
    return true;
}
