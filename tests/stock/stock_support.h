/*
 * Seed helpers for the stock tests: addGoods writes one dd_spmcb row from a GoodsRow and addStock
 * one dd_kcb row, both through the fixture's server connection.
 */
#pragma once

#include "tests/support/programfixture.h"

#include <QVariantHash>

// Goods and stock rows for the stock windows' tests.
struct GoodsRow
{
    QString spbh;
    QString spmc;
    // xhgg and pyzjh default to an empty, non-null string.
    QString xhgg = QStringLiteral("");
    double jhdj = 0;
    QString wlorcp = QStringLiteral("物料");
    QString pyzjh = QStringLiteral("");
};

inline void addGoods(ProgramFixture &program, const GoodsRow &g)
{
    // Columns outside GoodsRow get fixed literals, so every goods row has the same dw, pzwh and
    // cd.
    program.serverExec(
        QStringLiteral("insert into dd_spmcb (spbh, spmc, xhgg, dw, jhdj, wlorcp, pyzjh, pzwh, cd) "
                       "values (:spbh, :spmc, :xhgg, '张', :jhdj, :wlorcp, :pyzjh, 'Z1', '本地')"),
        {{QStringLiteral("spbh"), g.spbh},
         {QStringLiteral("spmc"), g.spmc},
         {QStringLiteral("xhgg"), g.xhgg},
         {QStringLiteral("jhdj"), g.jhdj},
         {QStringLiteral("wlorcp"), g.wlorcp},
         {QStringLiteral("pyzjh"), g.pyzjh}});
}

// A stock row; extra columns (sx, xx, ph, kcje ...) as given, NULL when given as QVariant().
inline void addStock(ProgramFixture &program, const QString &spbh, double kcsl,
                     const QVariantHash &extra = {})
{
    QString columns = QStringLiteral("spbh, spmc, kcsl");
    // spmc takes the code too; each extra key is written both as a column and as a parameter name,
    // so {ph: P-12} adds ", ph" and ", :ph".
    QString values = QStringLiteral(":spbh, :spbh, :kcsl");
    QVariantHash params{{QStringLiteral("spbh"), spbh}, {QStringLiteral("kcsl"), kcsl}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        columns += QStringLiteral(", ") + it.key();
        values += QStringLiteral(", :") + it.key();
        params.insert(it.key(), it.value());
    }
    program.serverExec(QStringLiteral("insert into dd_kcb (%1) values (%2)").arg(columns, values),
                       params);
}
