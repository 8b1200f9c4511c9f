#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

// The small ">>>" button beside an entry box: hidden until the box gets the focus, and kept while
// the focus moves from the box onto the button, so that it can be clicked.
class PickerButton : public QObject
{
public:
    // When the button goes again: once the focus has left both the box and the button, or only
    // when the box loses the focus to anything but the button (the document windows: a button
    // that took the focus stays until its box is next left).
    enum class Hide { WhenBothLeft, WhenBoxLeft };

    static void attach(QWidget *box, QAbstractButton *button, Hide hide = Hide::WhenBothLeft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PickerButton(QWidget *box, QAbstractButton *button);

    QWidget *m_box;
    QAbstractButton *m_button;
};
