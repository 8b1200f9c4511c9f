#include "stockrow.h"

#include <iterator>

namespace {

QVariant dateOrNull(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant();
}

} // namespace

bool EnsureStockRow(Connection &server, const StockRow &row)
{
    return StockRowWriter(server).ensure(row);
}

StockRowWriter::StockRowWriter(Connection &server)
    : m_insert(server,
               QStringLiteral("insert into dd_kcb(spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,"
                              "ph,pzwh,cd,ckmc) values( :spbh,:spmc,:xhgg,:sppyzjh,:dw,:kcsl,:dj,"
                              ":kcje,:scrq,:yxrq,:ph,:pzwh,:cd,:ckmc ) on conflict (spbh) do "
                              "nothing"))
{}

bool StockRowWriter::ensure(const StockRow &row)
{
    // By position, in the order of the columns above.
    const QVariant values[] = {row.spbh,
                               row.spmc,
                               row.xhgg,
                               row.sppyzjh,
                               row.dw,
                               row.kcsl,
                               row.dj,
                               row.kcje,
                               dateOrNull(row.scrq),
                               dateOrNull(row.yxrq),
                               row.ph,
                               row.pzwh,
                               row.cd,
                               row.ckmc};
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        m_insert.bind(i, values[i]);
    return m_insert.exec() > 0;
}
