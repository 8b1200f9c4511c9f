#pragma once

class QLineEdit;
class QWidget;

// A filter box's supplier: its name put into the box when the text matches one supplier or
// the one picked among several; false when none was taken.
bool LookUpSupplierName(QWidget *owner, QLineEdit *box);
