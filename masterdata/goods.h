#pragma once

#include <QString>

class CategoryPane;
class Dataset;
class QWidget;

// What the goods list and the goods picker do alike with goods rows.
namespace Goods {

// The list's search: code beginning with the text, or name, model or mnemonic code containing
// it, ordered by code and name. "%" and "_" typed into the text are wildcards (any text, any
// one character), as in every search box of the program.
void search(Dataset &dataset, const QString &text);

// The picker's search: the same over the goods of one kind.
void searchKind(Dataset &dataset, const QString &text, const QString &kind);

// Deletes every listed goods with its stock row and picture, in one transaction, while each
// is stored as listed; false, with nothing deleted, when one was changed or deleted since.
bool deleteListed(Dataset &dataset);

// The goods editor in new mode under the category chosen in the pane.
void openNew(QWidget *owner, const CategoryPane &pane);

// The goods editor in modify mode for the current row of the dataset.
void openModify(QWidget *owner, Dataset &dataset);

} // namespace Goods
