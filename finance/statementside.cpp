/*
 * Builds the two fixed StatementSide records, receivables for customers and payables for
 * suppliers, each pairing its PartnerAccount with the labels, messages, report templates and grid
 * titles its windows show. StatementSide::of hands out references to function-local statics built
 * once, so every caller asking for one side shares a single record for the rest of the run.
 */
#include "statementside.h"

namespace {

// Both hints share this text and differ only in the received column's title appended to it, 收款金额
// for customers and 付款金额 for suppliers.
QString hintEndingIn(const QString &received)
{
    return QStringLiteral(
               "提示：最后一行总的\"欠款\"=上期欠款“加”最后一行总的销售金额“减”最后一行总的") +
           received;
}

StatementSide customers()
{
    // Designated initializers must follow StatementSide's declaration order, so a new field goes
    // in the same place here, in suppliers() and in the struct.
    return {
        .side = Side::Customer,
        .account = PartnerAccount::customer(),
        .receiptLabel = QStringLiteral("客户付款"),
        .orphanLabel = QStringLiteral("客户付款."),
        .codeMissing = QStringLiteral("客户编号不能为空！"),
        .templateFile = QStringLiteral("report/sdgck2w_dz.rmf"),
        .slipTemplate = QStringLiteral("report/stpt.rmf"),
        .caption = QStringLiteral("财务应收账期对账管理"),
        .onePartyTab = QStringLiteral("单个客户财务应收款账期对账管理"),
        .allPartiesTab = QStringLiteral("批量客户财务应收款账期对账管理"),
        .nameLabel = QStringLiteral("客户名称"),
        .codeLabel = QStringLiteral("客户编号"),
        .amountTitle = QStringLiteral("销售金额"),
        .receivedTitle = QStringLiteral("收款金额"),
        .codeTitle = QStringLiteral("客户编号"),
        .nameTitle = QStringLiteral("客户名称"),
        .periodAmountTitle = QStringLiteral("本账期销售金额"),
        .periodReceivedTitle = QStringLiteral("本账期收款"),
        .hint = hintEndingIn(QStringLiteral("收款金额")),
    };
}

StatementSide suppliers()
{
    return {
        .side = Side::Supplier,
        .account = PartnerAccount::supplier(),
        .receiptLabel = QStringLiteral("购货付款"),
        .orphanLabel = QStringLiteral("购货付款."),
        .codeMissing = QStringLiteral("供应商编号不能为空！"),
        .templateFile = QStringLiteral("report/sdgck2w_dzf.rmf"),
        .slipTemplate = QStringLiteral("report/stptf.rmf"),
        .caption = QStringLiteral("财务应付款账期对账管理(和供应商对账)"),
        .onePartyTab = QStringLiteral("单个供应商应付款财务对账管理"),
        .allPartiesTab = QStringLiteral("批量供应商应付款账期对账管理"),
        .nameLabel = QStringLiteral("供应商名"),
        .codeLabel = QStringLiteral("供应商编号"),
        .amountTitle = QStringLiteral("购货金额"),
        .receivedTitle = QStringLiteral("付款金额"),
        .codeTitle = QStringLiteral("供应商编号"),
        .nameTitle = QStringLiteral("供应商名称"),
        .periodAmountTitle = QStringLiteral("本账期购货金额"),
        .periodReceivedTitle = QStringLiteral("本账期付款"),
        .hint = hintEndingIn(QStringLiteral("付款金额")),
    };
}

} // namespace

const StatementSide &StatementSide::of(Side side)
{
    // Both statics are built on the first call, whichever side it asks for, and the language makes
    // that first initialization thread-safe.
    static const StatementSide c = customers();
    static const StatementSide s = suppliers();
    return side == Side::Customer ? c : s;
}
