#include "stockview.h"

// Two display helpers for stock grids. One gives a font colour from a stock row's status text. The
// other gives the column list of a stock row's goods, with a quantity format the caller chooses.
QColor stockStatusColor(const QString &status)
{
    if (status == QStringLiteral("过量"))
        return QColor(0, 128, 0);
    if (status == QStringLiteral("不足"))
        return QColor(255, 0, 0);
    // Any other status, including an empty one, is shown in black.
    return QColor(0, 0, 0);
}

QList<GridColumn> stockGoodsColumns(const QString &quantityFormat)
{
    return {
        {.fieldName = QStringLiteral("spbh"), .title = QStringLiteral("物料编号"), .width = 110},
        {.fieldName = QStringLiteral("spmc"), .title = QStringLiteral("物料名称"), .width = 180},
        {.fieldName = QStringLiteral("xhgg"), .title = QStringLiteral("型号规格"), .width = 140},
        {.fieldName = QStringLiteral("dw"), .title = QStringLiteral("单位"), .width = 60},
        {.fieldName = QStringLiteral("kcsl"),
         .title = QStringLiteral("库存数量"),
         .width = 90,
         .displayFormat = quantityFormat}};
}
