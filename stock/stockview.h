#pragma once

#include "platform/grid/gridcolumn.h"

#include <QColor>
#include <QList>
#include <QString>

// The font colour of a stock row by its status: green when over, red when short, else black.
QColor stockStatusColor(const QString &status);

// The grid columns of the goods of a stock row: code, name, model, unit, quantity
// (in the given display format).
QList<GridColumn> stockGoodsColumns(const QString &quantityFormat = QString());
