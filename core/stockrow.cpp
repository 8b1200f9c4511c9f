#include "stockrow.h"

#include "platform/db/dataset.h"

namespace {

QVariant dateOrNull(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

bool EnsureStockRow(Connection &server, const StockRow &row)
{
    Dataset q(&server, QStringLiteral("stockrow"));
    q.setSql(QStringLiteral(
        "insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,ph,pzwh,cd,ckmc)"
        " values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,:kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc )"
        " on conflict (spbh) do nothing"));
    q.setParameter(QStringLiteral("spbh"), row.spbh);
    q.setParameter(QStringLiteral("spmc"), row.spmc);
    q.setParameter(QStringLiteral("xhgg"), row.xhgg);
    q.setParameter(QStringLiteral("sppyzjh"), row.sppyzjh);
    q.setParameter(QStringLiteral("dw"), row.dw);
    q.setParameter(QStringLiteral("kcsl"), row.kcsl);
    q.setParameter(QStringLiteral("dj"), row.dj);
    q.setParameter(QStringLiteral("kcje"), row.kcje);
    q.setParameter(QStringLiteral("scrq"), dateOrNull(row.scrq));
    q.setParameter(QStringLiteral("yxrq"), dateOrNull(row.yxrq));
    q.setParameter(QStringLiteral("ph"), row.ph);
    q.setParameter(QStringLiteral("pzwh"), row.pzwh);
    q.setParameter(QStringLiteral("cd"), row.cd);
    q.setParameter(QStringLiteral("ckmc"), row.ckmc);
    return q.execute() > 0;
}
