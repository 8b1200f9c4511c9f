/*
 * Holds two function-local static LedgerSide values, built on first use and shared from then on.
 * isCustomers compares addresses, so only the reference customers() returns counts as customers.
 */
#include "ledgerside.h"

const LedgerSide &LedgerSide::customers()
{
    // Values follow LedgerSide's member order, from kind through paid total.
    static const LedgerSide side{QStringLiteral("应收款"),   QStringLiteral("dd_khmcb"),
                                 QStringLiteral("khbh"),     QStringLiteral("khmc"),
                                 QStringLiteral("dd_ckhzb"), QStringLiteral("xsdh"),
                                 QStringLiteral("zxsje"),    QStringLiteral("zskje")};
    return side;
}

const LedgerSide &LedgerSide::suppliers()
{
    static const LedgerSide side{QStringLiteral("应付款"),   QStringLiteral("dd_gysmcb"),
                                 QStringLiteral("gysbh"),    QStringLiteral("gysmc"),
                                 QStringLiteral("dd_rkhzb"), QStringLiteral("ddbh"),
                                 QStringLiteral("zjhje"),    QStringLiteral("zfkje")};
    return side;
}
