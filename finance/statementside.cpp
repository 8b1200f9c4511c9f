#include "statementside.h"

namespace {

QString hintEndingIn(const QString &received)
{
    return QStringLiteral(
               "提示：最后一行总的\"欠款\"=上期欠款“加”最后一行总的销售金额“减”最后一行总的") +
           received;
}

StatementSide customers()
{
    StatementSide s;
    s.side = Side::Customer;
    s.partyTable = QStringLiteral("dd_khmcb");
    s.partyCode = QStringLiteral("khbh");
    s.partyName = QStringLiteral("khmc");
    s.headerTable = QStringLiteral("dd_ckhzb");
    s.lineTable = QStringLiteral("dd_ckmxb");
    s.returnHeaderTable = QStringLiteral("dd_ckhzbth");
    s.returnLineTable = QStringLiteral("dd_ckmxbth");
    s.numberColumn = QStringLiteral("xsdh");
    s.ledgerKind = QStringLiteral("应收款");
    s.receiptLabel = QStringLiteral("客户付款");
    s.orphanLabel = QStringLiteral("客户付款.");
    s.codeMissing = QStringLiteral("客户编号不能为空！");
    s.templateFile = QStringLiteral("report/sdgck2w_dz.rmf");
    s.slipTemplate = QStringLiteral("report/stpt.rmf");
    s.documentTotal = QStringLiteral("zxsje");
    s.paidTotal = QStringLiteral("zskje");
    s.documentPaid = QStringLiteral("bcskje");
    s.caption = QStringLiteral("财务应收账期对账管理");
    s.onePartyTab = QStringLiteral("单个客户财务应收款账期对账管理");
    s.allPartiesTab = QStringLiteral("批量客户财务应收款账期对账管理");
    s.nameLabel = QStringLiteral("客户名称");
    s.codeLabel = QStringLiteral("客户编号");
    s.amountTitle = QStringLiteral("销售金额");
    s.receivedTitle = QStringLiteral("收款金额");
    s.codeTitle = QStringLiteral("客户编号");
    s.nameTitle = QStringLiteral("客户名称");
    s.periodAmountTitle = QStringLiteral("本账期销售金额");
    s.periodReceivedTitle = QStringLiteral("本账期收款");
    s.hint = hintEndingIn(QStringLiteral("收款金额"));
    return s;
}

StatementSide suppliers()
{
    StatementSide s;
    s.side = Side::Supplier;
    s.partyTable = QStringLiteral("dd_gysmcb");
    s.partyCode = QStringLiteral("gysbh");
    s.partyName = QStringLiteral("gysmc");
    s.headerTable = QStringLiteral("dd_rkhzb");
    s.lineTable = QStringLiteral("dd_rkmxb");
    s.returnHeaderTable = QStringLiteral("dd_rkhzbth");
    s.returnLineTable = QStringLiteral("dd_rkmxbth");
    s.numberColumn = QStringLiteral("ddbh");
    s.ledgerKind = QStringLiteral("应付款");
    s.receiptLabel = QStringLiteral("购货付款");
    s.orphanLabel = QStringLiteral("购货付款.");
    s.codeMissing = QStringLiteral("供应商编号不能为空！");
    s.templateFile = QStringLiteral("report/sdgck2w_dzf.rmf");
    s.slipTemplate = QStringLiteral("report/stptf.rmf");
    s.documentTotal = QStringLiteral("zjhje");
    s.paidTotal = QStringLiteral("zfkje");
    s.documentPaid = QStringLiteral("bcfkje");
    s.caption = QStringLiteral("财务应付款账期对账管理(和供应商对账)");
    s.onePartyTab = QStringLiteral("单个供应商应付款财务对账管理");
    s.allPartiesTab = QStringLiteral("批量供应商应付款账期对账管理");
    s.nameLabel = QStringLiteral("供应商名");
    s.codeLabel = QStringLiteral("供应商编号");
    s.amountTitle = QStringLiteral("购货金额");
    s.receivedTitle = QStringLiteral("付款金额");
    s.codeTitle = QStringLiteral("供应商编号");
    s.nameTitle = QStringLiteral("供应商名称");
    s.periodAmountTitle = QStringLiteral("本账期购货金额");
    s.periodReceivedTitle = QStringLiteral("本账期付款");
    s.hint = hintEndingIn(QStringLiteral("付款金额"));
    return s;
}

} // namespace

const StatementSide &StatementSide::of(Side side)
{
    static const StatementSide c = customers();
    static const StatementSide s = suppliers();
    return side == Side::Customer ? c : s;
}

PartnerAccount StatementSide::account() const
{
    return {.partnerTable = partyTable,
            .partnerKey = partyCode,
            .totalColumn = documentTotal,
            .paidColumn = paidTotal,
            .ledgerKind = ledgerKind,
            .headerTable = headerTable,
            .headerKey = numberColumn,
            .paidHeaderColumn = documentPaid};
}
