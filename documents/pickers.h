#pragma once

#include <QList>

class QWidget;

// The partners and goods of the document windows, chosen in the master-data pickers.

// The supplier (customer) picker over the partners the data module's qkhcx holds; true when
// one was chosen, which is then the current row of qkhcx. `withEditing` offers new and changed
// partners too, to an operator who holds the right of the partners' management window.
bool PickSupplier(QWidget *owner, bool withEditing);
bool PickCustomer(QWidget *owner, bool withEditing);

// The goods picker over the goods qspcx holds, without its price column `hiddenColumn` (the
// one the document does not use); the rows of qspcx ticked, or nothing when the picker was
// cancelled (chosen is then false).
QList<int> PickGoods(QWidget *owner, bool withEditing, int hiddenColumn, bool *chosen);
