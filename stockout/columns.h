#pragma once

#include "platform/grid/gridcolumn.h"

#include <QList>

// A column of the stock-out windows' grids, as they declare them in their tables.
inline GridColumn stockOutColumn(const QString &field, const char *title, int width,
                                 const char *format = "")
{
    return GridColumn{.fieldName = field,
                      .title = QString::fromUtf8(title),
                      .width = width,
                      .displayFormat = QLatin1String(format)};
}

// The line grid of a stock-out list: the lines of its current document.
inline QList<GridColumn> stockOutLineColumns(const char *number, const char *goodsCode,
                                             const char *goodsName)
{
    return {stockOutColumn("xsdh", number, 120),    stockOutColumn("spbh", goodsCode, 90),
            stockOutColumn("spmc", goodsName, 150), stockOutColumn("xhgg", "型号规格", 90),
            stockOutColumn("dw", "单位", 50),       stockOutColumn("sl", "数量", 70),
            stockOutColumn("dj", "单价", 70),       stockOutColumn("je", "金额", 80),
            stockOutColumn("czy", "操作员", 70),    stockOutColumn("bzsm", "备注", 120)};
}
