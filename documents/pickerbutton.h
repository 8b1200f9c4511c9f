#pragma once

class QLineEdit;
class QPushButton;
class QWidget;

// The ">>>" buttons beside the boxes of the editors, lists and queries.

// Shown only while its box has the focus (and kept while the focus went to the button).
void attachPickerButton(QWidget *box, QPushButton *button);

// The date picker for a date box: true when a date was chosen and written into the box.
bool pickDateInto(QWidget *owner, QLineEdit *box);
