/*
 * Reads a box's number through ValueRange; on refusal it shows the message and puts the focus back
 * on the box.
 */
#include "numberinput.h"

#include "platform/text/valuerange.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

bool ReadNumberBox(QLineEdit *box, const QString &label, double *value)
{
    // Surrounding spaces are trimmed first, so " 12 " reads as 12.
    const QString refusal = ValueRange::readNumber(box->text().trimmed(), label, value);
    if (refusal.isEmpty())
        return true;
    Prompt::message(refusal);
    box->setFocus();
    return false;
}
