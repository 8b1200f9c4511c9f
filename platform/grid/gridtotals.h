#pragma once

#include <QList>
#include <vector>

class Dataset;

// The row count and column sums of all rows of an open dataset, each sum the exact sum of the
// values as their decimals read, whatever the order of the rows. While rows remain unfetched the
// database works them out from the dataset's statement, so that a long list need not be
// fetched for its footer; otherwise, or when the statement cannot be nested, the fetched rows
// are added up.
struct GridTotals
{
    qint64 count = 0;
    std::vector<double> sums; // one per field asked for

    static GridTotals of(Dataset &dataset, const QList<int> &fields);
};
