#pragma once

#include <QString>

class Dataset;
class QObject;

// Named shared datasets, the way the windows hand rows to each other.
//
// A window that shows the rows of a name ("qspcx", "qkhcx", ...) binds its grid to
// DataHub::shared(name): every grid bound to one name shows the same rows and follows every
// open and close of them. So an editor that calls DataHub::refresh("qspcx") after its save
// refreshes the goods list and the goods picker alike, and a picker's caller reads the chosen
// row as the current row of the shared dataset.
//
// A window whose rows must stay its own (a statistics window beside the list that shows the
// same table) binds its grid to DataHub::own(name, window) instead: a dataset of that window
// on the server connection, freed with it, that nobody else reopens.
namespace DataHub {

// The data module's dataset of that name; throws std::invalid_argument for an unknown name.
Dataset *shared(const QString &name);

// Reopens the shared dataset with its current statement, keeping its current row where it can.
// A closed one stays closed: no window shows it.
void refresh(const QString &name);

// A dataset of the owner's own on the server connection, named like the shared one.
Dataset *own(const QString &name, QObject *owner);

} // namespace DataHub
