#pragma once

class QLineEdit;
class QWidget;

// The date picker behind a date box's ">>>" button (the button itself: PickerButton): true when a
// date was chosen and written into the box.
bool pickDateInto(QWidget *owner, QLineEdit *box);
