/*
 * Shows a button only while its box or the button itself has the focus. A FocusFollower, owned by
 * the button, watches both widgets. It shows the button when the box gains the focus and hides it
 * when either widget loses the focus to a third one.
 */
#include "focusbutton.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

class FocusFollower : public QObject
{
public:
    FocusFollower(QWidget *box, QWidget *button) : QObject(button), m_box(box), m_button(button)
    {
        box->installEventFilter(this);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::FocusIn) {
            m_button->show();
        } else if (event->type() == QEvent::FocusOut) {
            // The widget taking the focus is already known while the old one loses it.
            const QWidget *next = QApplication::focusWidget();
            if (next != m_box && next != m_button)
                m_button->hide();
        }
        // Events are only observed, never consumed.
        return false;
    }

private:
    QWidget *m_box;
    QWidget *m_button;
};

} // namespace

void ShowWhileFocused(QWidget *box, QWidget *button)
{
    button->hide();
    new FocusFollower(box, button);
}
