#include "stockrow.h"

#include "platform/db/statement.h"

namespace {

QVariant dateOrNull(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

bool EnsureStockRow(Connection &server, const StockRow &row)
{
    Statement q(
        server,
        QStringLiteral(
            "insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,ph,pzwh,cd,ckmc)"
            " values( "
            ":spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,:kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc )"
            " on conflict (spbh) do nothing"));
    q.bind(QStringLiteral("spbh"), row.spbh);
    q.bind(QStringLiteral("spmc"), row.spmc);
    q.bind(QStringLiteral("xhgg"), row.xhgg);
    q.bind(QStringLiteral("sppyzjh"), row.sppyzjh);
    q.bind(QStringLiteral("dw"), row.dw);
    q.bind(QStringLiteral("kcsl"), row.kcsl);
    q.bind(QStringLiteral("dj"), row.dj);
    q.bind(QStringLiteral("kcje"), row.kcje);
    q.bind(QStringLiteral("scrq"), dateOrNull(row.scrq));
    q.bind(QStringLiteral("yxrq"), dateOrNull(row.yxrq));
    q.bind(QStringLiteral("ph"), row.ph);
    q.bind(QStringLiteral("pzwh"), row.pzwh);
    q.bind(QStringLiteral("cd"), row.cd);
    q.bind(QStringLiteral("ckmc"), row.ckmc);
    return q.exec() > 0;
}
