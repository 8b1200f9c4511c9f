#pragma once

class QWidget;

// The ">>>" button beside a date or code box of the lists and queries: hidden until the box
// gets the focus, hidden again when the focus leaves both the box and the button.
void ShowWhileFocused(QWidget *box, QWidget *button);
