#pragma once

#include <QList>

class QLineEdit;
class QWidget;

// The suppliers and materials of the stock-in windows, chosen in the master-data pickers.

// The supplier picker over the suppliers the data module's qkhcx holds; true when one was
// chosen, which is then the current row of qkhcx. `withEditing` offers new and changed
// suppliers too.
bool PickSupplier(QWidget *owner, bool withEditing);

// The goods picker over the materials qspcx holds; the rows of qspcx ticked, or nothing when
// the picker was cancelled (chosen is then false).
QList<int> PickGoods(QWidget *owner, bool withEditing, bool *chosen);

// A filter box's supplier: its name put into the box when the text matches one supplier or
// the one picked among several; false when none was taken.
bool LookUpSupplierName(QWidget *owner, QLineEdit *box);
