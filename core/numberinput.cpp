#include "numberinput.h"

#include "platform/db/valuetext.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

bool ReadNumberBox(QLineEdit *box, const QString &label, double *value)
{
    bool ok = false;
    const double read = ValueText::toNumber(box->text().trimmed(), &ok);
    if (!ok) {
        Prompt::message(label + QStringLiteral("必须是数字！"));
        box->setFocus();
        return false;
    }
    *value = read;
    return true;
}
