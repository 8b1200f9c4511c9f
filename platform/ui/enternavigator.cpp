#include "enternavigator.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

void EnterNavigator::install(QWidget *window)
{
    auto *navigator = new EnterNavigator(window);
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QComboBox *>(child) ||
            qobject_cast<QAbstractSpinBox *>(child))
            child->installEventFilter(navigator);
}

bool EnterNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->property("ownEnter").toBool())
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->view()->isVisible())
        return false;
    QWidget *next = widget->nextInFocusChain();
    while (next != widget && (!next->isEnabled() || !next->isVisible() ||
                              !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    next->setFocus(Qt::TabFocusReason);
    return true;
}
