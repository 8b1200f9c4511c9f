#pragma once

#include <QString>

class Dataset;

// A dataset of the data module made ready for a new statement: closed, its parameters
// cleared and the text set.
Dataset &prepareQuery(Dataset *dataset, const QString &sql);
