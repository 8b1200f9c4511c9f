#pragma once

#include <QObject>
#include <functional>

class QLineEdit;

// Enter in an entry field moves the focus to the next field (buttons passed over), as the
// operators are used to, and goes no further: no default button sees it.
// Install on a window; fields that handle Enter themselves set the property "ownEnter".
class EnterNavigator : public QObject
{
    Q_OBJECT
public:
    static void install(QWidget *window);
    // Enter in a code box runs its look-up instead, and goes no further either.
    static void lookUpOnEnter(QLineEdit *box, std::function<void()> lookUp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
