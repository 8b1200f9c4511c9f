#pragma once

#include <QString>

// The columns of a stock row with its goods data (goods data from dd_spmcb, batch, warehouse,
// quantity and limits from dd_kcb), and the join that leaves out stock rows without a goods
// row. The stock list puts the row key in front; a condition follows with " and (...)".
inline const QString StockRowColumns = QStringLiteral(
    "dd_kcb.ckmc,dd_spmcb.spbh,dd_spmcb.jhdj,dd_spmcb.spmc,dd_spmcb.xhgg,dd_spmcb.dw,"
    "dd_kcb.kcsl, (dd_kcb.kcsl*dd_spmcb.jhdj) as expr1001 ,dd_kcb.kczt,dd_kcb.sx,dd_kcb.xx,"
    "dd_spmcb.qx,dd_spmcb.qxdw  ,dd_kcb.scrq,dd_kcb.yxrq,dd_kcb.ph,dd_spmcb.pzwh,dd_spmcb.cd   "
    "from dd_spmcb,dd_kcb where   dd_spmcb.spbh=dd_kcb.spbh ");
