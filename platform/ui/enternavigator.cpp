/*
 * Turns Enter in entry fields into a move to the next entry field. install puts one EnterNavigator
 * filter on every line edit, combo box and spin box under a window, skipping the line edit inside
 * a combo box. The filter eats Enter and walks the focus chain to the next enabled, visible,
 * tab-focusable entry field or text area. lookUpOnEnter marks a box with "ownEnter", so the
 * navigator lets that box's Enter through, and adds a filter that runs the look-up instead.
 */
#include "enternavigator.h"

#include "enterkey.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

bool isEntryField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w);
}

bool isTextArea(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

class EnterLookUp : public QObject
{
public:
    EnterLookUp(QObject *box, std::function<void()> lookUp)
        : QObject(box), m_lookUp(std::move(lookUp))
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Enter is swallowed after the look-up so nothing else receives it; other events pass.
        if (!isEnter(event))
            return false;
        m_lookUp();
        return true;
    }

private:
    std::function<void()> m_lookUp;
};

} // namespace

void EnterNavigator::lookUpOnEnter(QLineEdit *box, std::function<void()> lookUp)
{
    box->setProperty("ownEnter", true);
    box->installEventFilter(new EnterLookUp(box, std::move(lookUp)));
}

void EnterNavigator::install(QWidget *window)
{
    // The navigator is a child of the window and goes with it. Fields created after this call get
    // no filter.
    auto *navigator = new EnterNavigator(window);
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        if (isEntryField(child) && !qobject_cast<QComboBox *>(child->parentWidget()))
            child->installEventFilter(navigator);
}

bool EnterNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnter(event))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->property("ownEnter").toBool())
        return false;
    // While a combo's list is open, Enter picks the item, so it is left to the combo.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->view()->isVisible())
        return false;
    // The next field, passing over buttons: Enter never presses one behind the clerk's back.
    QWidget *next = widget->nextInFocusChain();
    // The walk comes back to the widget itself when no other field qualifies, and the focus then
    // stays put.
    while (next != widget && (!(isEntryField(next) || isTextArea(next)) || !next->isEnabled() ||
                              !next->isVisible() || !(next->focusPolicy() & Qt::TabFocus) ||
                              qobject_cast<QComboBox *>(next->parentWidget())))
        next = next->nextInFocusChain();
    next->setFocus(Qt::TabFocusReason);
    return true;
}
