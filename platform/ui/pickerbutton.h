#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

// The small ">>>" button beside an entry box: hidden until the box gets the focus, kept while the
// focus moves from the box onto the button (so that it can be pressed), and hidden again once the
// focus has left both.
class PickerButton : public QObject
{
public:
    static void attach(QWidget *box, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PickerButton(QWidget *box, QAbstractButton *button);

    QWidget *m_box;
    QAbstractButton *m_button;
};
