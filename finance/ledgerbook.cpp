#include "ledgerbook.h"

#include "statementside.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/dockind.h"
#include "documents/partnerbook.h"
#include "platform/db/retry.h"
#include "platform/text/valuerange.h"
#include "stockin/stockinkind.h"
#include "stockout/stockoutkinds.h"

#include <stdexcept>

namespace {

Dataset *prepared(Dataset *q, const QString &sql)
{
    q->close();
    q->clearParameters();
    q->setSql(sql);
    return q;
}

// The documents whose partner the ledger rows of the side belong to.
const DocKind &kindOf(const StatementSide &side)
{
    return side.side == Side::Customer ? SalesKind() : StockInKind();
}

} // namespace

QString SaveFreeLedgerEntry(const StatementSide &side, const FreeLedgerEntry &entry,
                            const QDate &today)
{
    for (const QString &refusal : {ValueRange::checkNumber(entry.hkje, QStringLiteral("金额")),
                                   ValueRange::checkDate(entry.djrq, QStringLiteral("日期"))})
        if (!refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
    // A number another workstation takes meanwhile makes the save start again with the next.
    return RunTransaction(*dbhouse->adoconn, [&] {
        const DocKind &kind = kindOf(side);
        PartnerBook::lock(kind, entry.khbh);
        const QString zddh = ConfirmDocumentNumber(DocumentKind::Payment, entry.zddh, false, today);
        Dataset *ins = prepared(dbhouse->qins,
                                QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,"
                                               "lxdh,khmc,bz,bzsm,khbh,skfs ) values(:zddh,:sgdh,"
                                               ":qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:bzsm,"
                                               ":khbh,:skfs)"));
        ins->setParameter(QStringLiteral("zddh"), zddh);
        ins->setParameter(QStringLiteral("sgdh"), entry.sgdh);
        ins->setParameter(QStringLiteral("qkdh"), QString());
        ins->setParameter(QStringLiteral("zy"), entry.zy);
        ins->setParameter(QStringLiteral("hkje"), entry.hkje);
        ins->setParameter(QStringLiteral("djrq"), entry.djrq);
        ins->setParameter(QStringLiteral("czy"), entry.czy);
        ins->setParameter(QStringLiteral("lxdh"), entry.lxdh);
        ins->setParameter(QStringLiteral("khmc"), entry.khmc);
        ins->setParameter(QStringLiteral("bz"), side.ledgerKind);
        ins->setParameter(QStringLiteral("bzsm"), QString());
        ins->setParameter(QStringLiteral("khbh"), entry.khbh);
        ins->setParameter(QStringLiteral("skfs"), entry.skfs);
        ins->execute();
        // The partner's paid total counts the new row at once, so that its debt and the debt
        // before its next document do not leave the receipt out.
        PartnerBook::recomputeTotals(kind, entry.khbh);
        return zddh;
    });
}

bool DeleteLedgerRow(const StatementSide &side, qint64 iid)
{
    return RunTransaction(*dbhouse->adoconn, [&] {
        Dataset *row =
            prepared(dbhouse->qsum, QStringLiteral("select * from dd_hkb where iid= :iid "));
        row->setParameter(QStringLiteral("iid"), iid);
        row->open();
        if (row->isEmpty()) {
            row->close();
            return false;
        }
        const QString qkdh = row->field(QStringLiteral("qkdh")).asString();
        const QString khbh = row->field(QStringLiteral("khbh")).asString();
        const double hkje = row->field(QStringLiteral("hkje")).asFloat();
        row->close();
        // The partner's document saves take the same lock, so its totals are never computed from
        // a ledger that changes underneath.
        const DocKind &kind = kindOf(side);
        PartnerBook::lock(kind, khbh);

        // The delete comes first: a second workstation deleting the same row waits for it and
        // then finds nothing to give back.
        Dataset *del =
            prepared(dbhouse->qup, QStringLiteral("delete from dd_hkb where iid= :iid "));
        del->setParameter(QStringLiteral("iid"), iid);
        if (del->execute() == 0)
            return false;

        // Columns that no save has filled yet count as 0 instead of staying empty.
        Dataset *up =
            prepared(dbhouse->qup, QStringLiteral("update %1 set yfkje=coalesce(yfkje,0)+ :yfkje,"
                                                  "wfkje=coalesce(wfkje,0)+ :wfkje where %2= :%2 ")
                                       .arg(side.headerTable, side.numberColumn));
        up->setParameter(QStringLiteral("yfkje"), -hkje);
        up->setParameter(QStringLiteral("wfkje"), hkje);
        up->setParameter(side.numberColumn, qkdh);
        up->execute();

        PartnerBook::recomputeTotals(kind, khbh);
        return true;
    });
}
