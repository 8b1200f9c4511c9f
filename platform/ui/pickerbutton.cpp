/*
 * Shows a button only while its box or the button itself holds the focus. attach hides the button
 * and installs one filter on both widgets; the filter is a child of the box.
 */
#include "pickerbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

PickerButton::PickerButton(QWidget *box, QAbstractButton *button)
    : QObject(box), m_box(box), m_button(button)
{}

void PickerButton::attach(QWidget *box, QAbstractButton *button)
{
    auto *picker = new PickerButton(box, button);
    button->hide();
    box->installEventFilter(picker);
    button->installEventFilter(picker);
}

bool PickerButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == m_box) {
        m_button->show();
    } else if (event->type() == QEvent::FocusOut) {
        // When FocusOut is delivered, this already names the widget that is gaining the focus, or
        // null when the window lost it.
        const QWidget *now = QApplication::focusWidget();
        if (now != m_box && now != m_button)
            m_button->hide();
    }
    return false;
}
