#pragma once

#include "core/partneraccount.h"

#include <QString>

// Receivables (customers, sales) or payables (suppliers, stock-in): every statement step is the
// same for both and takes its tables and texts from here.
enum class Side { Customer, Supplier };

struct StatementSide
{
    Side side;
    // The party's side: its table and totals, its documents and returns, and the ledger kind.
    const PartnerAccount &account;
    QString receiptLabel; // 客户付款 / 购货付款
    QString orphanLabel;  // the same with a full stop
    QString codeMissing;  // message for an empty code box
    QString templateFile; // statement template under report/
    QString slipTemplate; // receipt or payment slip template under report/

    // Window texts.
    QString caption;
    QString onePartyTab;
    QString allPartiesTab;
    QString nameLabel;
    QString codeLabel;
    QString amountTitle;   // je of the line grids
    QString receivedTitle; // yfkje of the line grids
    QString codeTitle;     // khbh of the summary grid
    QString nameTitle;     // khmc of the summary grid
    QString periodAmountTitle;
    QString periodReceivedTitle;
    QString hint;

    static const StatementSide &of(Side side);
};

// Texts every statement row and window uses on both sides.
namespace StatementText {
inline const QString Opening = QStringLiteral("上期余额(欠款)");
inline const QString Subtotal = QStringLiteral("小计");
inline const QString Total = QStringLiteral("总计");
inline const QString ReturnSuffix = QStringLiteral("(退货)");
inline const QString OrphanRemark = QStringLiteral("所在月份没有销售明细记录,财务对账放到最后了");
inline const QString NegativeHint = QStringLiteral("如欠款为负数的话，则转到余款里！");
} // namespace StatementText
