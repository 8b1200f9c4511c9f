#pragma once

#include <QObject>

// Enter in an entry field moves the focus to the next field (buttons passed over), as the
// operators are used to, and goes no further: no default button sees it.
// Install on a window; fields that handle Enter themselves set the property "ownEnter".
class EnterNavigator : public QObject
{
    Q_OBJECT
public:
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
