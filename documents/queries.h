#pragma once

#include <QString>

class Dataset;
class QComboBox;

// A dataset of the data module made ready for a new statement: closed, its parameters
// cleared and the text set.
Dataset &prepareQuery(Dataset *dataset, const QString &sql);

// A drop-down of a list's filter: "所有", chosen, then `column` of every row of the statement on
// the data module's qcx.
void fillChoices(QComboBox *box, const QString &sql, const QString &column);
