#include "pickerbutton.h"

#include "core/pickdate.h"
#include "platform/db/valuetext.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class PickerButtonFilter : public QObject
{
public:
    PickerButtonFilter(QWidget *box, QPushButton *button) : QObject(box), m_button(button)
    {
        box->installEventFilter(this);
        button->hide();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_button->show();
        else if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != m_button)
            m_button->hide();
        return false;
    }

private:
    QPushButton *m_button;
};

} // namespace

void attachPickerButton(QWidget *box, QPushButton *button)
{
    new PickerButtonFilter(box, button);
}

bool pickDateInto(QWidget *owner, QLineEdit *box)
{
    TBrDateForm picker(owner);
    if (Prompt::execModal(&picker) != TBrDateForm::ResultOk)
        return false;
    box->setText(ValueText::date(picker.GetDate()));
    return true;
}
