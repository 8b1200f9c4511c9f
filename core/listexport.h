#pragma once

#include "platform/grid/gridprinter.h"

#include <QString>

class Dataset;
class ListGrid;
class QObject;

// Writes the rows of a list to an .xls file the operator names: a title row of the grid's shown
// columns, each in its own sheet column (a hidden column leaves its sheet column empty), then
// one row per record. Nothing happens for a closed or empty list.
void ExportGridEhToXls(Dataset *dataset, ListGrid *grid);

// Shows a grid as a printout in the print preview; the printer belongs to owner. Orientation
// "s" is portrait, anything else landscape. Nothing happens for an empty list.
void PrintGridEh(ListGrid *grid, QObject *owner, const QString &title,
                 GridPrinter::LineType lineType, const QString &orientation);
