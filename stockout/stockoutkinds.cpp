/*
 * Defines the two stock-out document kinds as function-local statics, built on the first call and
 * returned by reference. Sales rests on the customer account and requisitions on the employee
 * account. Both share the line columns, stamp columns, header columns, attachment table and list
 * datasets. They differ in numbering, prefix, work table, stock sign, debt staging, list days,
 * list filters, captions and messages. Each kind names a function that chooses its print template
 * file.
 */
#include "stockoutkinds.h"

#include "core/dbware.h"

namespace {

// Builds the sales template file name from three settings. strdyxz gives the size part ("3" none,
// "2" or "1"), and any other value gives an empty name. strdyspbh "是" sets code and s_qydj "是"
// sets price. For example, "2" with code only gives "sdgck2wdj.rmf", and "3" with neither gives
// "sdgckw_dj.rmf".
QString salesTemplate(const QString &strdyxz, const QString &strdyspbh, const QString &s_qydj)
{
    QString size;
    if (strdyxz == QLatin1String("3"))
        size = QString();
    else if (strdyxz == QLatin1String("2"))
        size = QStringLiteral("2");
    else if (strdyxz == QLatin1String("1"))
        size = QStringLiteral("1");
    else
        return {};
    const bool code = strdyspbh == QStringLiteral("是");
    const bool price = s_qydj == QStringLiteral("是");
    QString suffix;
    // Code and price give no suffix, code alone "wdj", price alone "w", and neither "w_dj".
    if (code)
        suffix = price ? QString() : QStringLiteral("wdj");
    else
        suffix = price ? QStringLiteral("w") : QStringLiteral("w_dj");
    return QStringLiteral("sdgck") + size + suffix + QStringLiteral(".rmf");
}

// Requisitions use one fixed template whatever the three settings are.
QString requisitionTemplate(const QString &, const QString &, const QString &)
{
    return QStringLiteral("sdgck2wll.rmf");
}

// The line columns, used as both lineColumns and loadColumns by both kinds.
const char *const stockOutLines = "ddbh,xsdh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,"
                                  "sppyzjh,dw,sl,dj,je,czy,drq,bzsm,jhdj,htbh,ddzt,sfzx,scrq,qx,"
                                  "qxdw,skfs,xslx,yxrq,ph,pzwh,ckmc";
// The stamp columns, shared by both kinds.
const char *const stockOutStamp = "khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,htbh,drq,xsdh,ddbh,czy,ckmc";

} // namespace

const DocKind &SalesKind()
{
    // Sales uses numbering StockOut, prefix "CK", tables and key from the customer account, and
    // work table dd_ckmxbls. It has stockSign 0, staged debts and kept header columns yfkje and
    // wfkje. Its list covers 180 days and has partner look-up, number and salesman filters. It
    // asks a question before saving when nothing was received, and has a refusal message for
    // opening-balance documents.
    static const DocKind kind{
        .numbering = DocumentKind::StockOut,
        .prefix = QStringLiteral("CK"),
        .headerTable = PartnerAccount::customer().headerTable,
        .lineTable = PartnerAccount::customer().lineTable,
        .keyColumn = PartnerAccount::customer().headerKey,
        .orderColumn = QStringLiteral("ddbh"),
        .workTable = QStringLiteral("dd_ckmxbls"),
        .workTotalsSql = QStringLiteral("select sumdecimal(sl) as expr1001 from dd_ckmxbls "),
        .workGrid = &Tdbhouse::qckbd,
        .printDocKind = 5,
        .account = PartnerAccount::customer(),
        .ledgerSgdh = QStringLiteral("货款"),
        .ledgerZy = QString(),
        .stockSign = 0,
        .attachmentTable = QStringLiteral("dd_ckwjb"),
        .lineColumns = DocColumns(stockOutLines),
        .headerColumns = DocColumns(
            "ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,drq,czy,bzsm,htbh,llje,skfs,xslx,jf,ckmc"),
        .keptHeaderColumns = DocColumns("yfkje,wfkje"),
        .loadColumns = DocColumns(stockOutLines),
        .stampColumns = DocColumns(stockOutStamp),
        .stagingOrderColumn = QStringLiteral("xsdh"),
        .stagingDebts = true,
        .pricesTwoDecimals = false,
        .listHeaders = &Tdbhouse::qckhzcx,
        .listLines = &Tdbhouse::qckmxcx,
        .lineQuery = &Tdbhouse::qckmxcx,
        .listDays = 180,
        .listPartnerCaption = QStringLiteral("客户编号或名称"),
        .listNumberCaption = QStringLiteral("出库单号"),
        .listModifyCaption = QStringLiteral("修改/重打印"),
        .listHeaderCaption = QStringLiteral("出库单汇总列表"),
        .listLinesCaption = QStringLiteral("出库单明细"),
        .lineQueryGoodsCaption = QStringLiteral("商品编号或名称或规格"),
        .listLinesGridName = QStringLiteral("DBGrid2"),
        .listPartnerLookup = true,
        .listNumberFilter = true,
        .listSalesmanFilter = true,
        .lineQueryScoped = false,
        .editorCaption = QStringLiteral("编辑产品销售出库单"),
        .listCaption = QStringLiteral("产品销售出库单管理"),
        .lineQueryCaption = QStringLiteral("出库明细查询"),
        .emptyPartnerCode = QStringLiteral("客户编号不能为空！"),
        .emptyPartnerName = QStringLiteral("客户名称不能为空！"),
        .emptyGoodsCode = QStringLiteral("产品编号不能为空！"),
        .emptyGoodsName = QStringLiteral("产品名称不能为空！"),
        .zeroPaidSaveQuestion = QStringLiteral("已收款金额为0,确认要保存吗？"),
        .previewChecks = {QStringLiteral("订单号不能为空！"), QStringLiteral("客户编号不能为空！"),
                          QStringLiteral("客户名称不能为空！")},
        .zeroPaidPrintQuestion = QString(),
        .openingDocumentRefused =
            QStringLiteral("这是客户的期初欠款单，请在客户资料中修改期初欠款！"),
        .templateName = salesTemplate,
    };
    return kind;
}

const DocKind &RequisitionKind()
{
    // Requisitions use numbering Requisition, prefix "LL", tables and key from the employee
    // account, and work table dd_ckmxblsll. They have stockSign -1, no kept header columns, no
    // staged debts and two-decimal prices. The list covers 15 days and has none of the extra list
    // filters. There is no line query caption, zero-received question or opening-document message.
    // The list still reads qckhzcx and qckmxcx, the same datasets as sales.
    static const DocKind kind{
        .numbering = DocumentKind::Requisition,
        .prefix = QStringLiteral("LL"),
        .headerTable = PartnerAccount::employee().headerTable,
        .lineTable = PartnerAccount::employee().lineTable,
        .keyColumn = PartnerAccount::employee().headerKey,
        .orderColumn = QStringLiteral("ddbh"),
        .workTable = QStringLiteral("dd_ckmxblsll"),
        .workTotalsSql = QStringLiteral("select sumdecimal(sl) as expr1001 from dd_ckmxblsll "),
        .workGrid = &Tdbhouse::qckbdll,
        .printDocKind = 5,
        .account = PartnerAccount::employee(),
        .ledgerSgdh = QString(),
        .ledgerZy = QString(),
        .stockSign = -1,
        .attachmentTable = QStringLiteral("dd_ckwjb"),
        .lineColumns = DocColumns(stockOutLines),
        .headerColumns = DocColumns(
            "ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,drq,czy,bzsm,htbh,llje,skfs,xslx,jf,ckmc"),
        .keptHeaderColumns = {},
        .loadColumns = DocColumns(stockOutLines),
        .stampColumns = DocColumns(stockOutStamp),
        .stagingOrderColumn = QStringLiteral("xsdh"),
        .stagingDebts = false,
        .pricesTwoDecimals = true,
        .listHeaders = &Tdbhouse::qckhzcx,
        .listLines = &Tdbhouse::qckmxcx,
        .lineQuery = &Tdbhouse::qckmxcx,
        .listDays = 15,
        .listPartnerCaption = QStringLiteral("领料人编号或名称"),
        .listNumberCaption = QStringLiteral("领料单号"),
        .listModifyCaption = QStringLiteral("修改/重打印"),
        .listHeaderCaption = QStringLiteral("领料单汇总列表"),
        .listLinesCaption = QStringLiteral("领料单明细"),
        .lineQueryGoodsCaption = QStringLiteral("物料编号或名称或规格"),
        .listLinesGridName = QStringLiteral("DBGrid2"),
        .listPartnerLookup = false,
        .listNumberFilter = false,
        .listSalesmanFilter = false,
        .lineQueryScoped = false,
        .editorCaption = QStringLiteral("编辑领料出库单(点保存后，库存自动减少)"),
        .listCaption = QStringLiteral("物料领料单管理"),
        .lineQueryCaption = QString(),
        .emptyPartnerCode = QStringLiteral("领料人编号不能为空！"),
        .emptyPartnerName = QStringLiteral("领料人名称不能为空！"),
        .emptyGoodsCode = QStringLiteral("物料编号不能为空！"),
        .emptyGoodsName = QStringLiteral("物品名称不能为空！"),
        .zeroPaidSaveQuestion = QString(),
        .previewChecks = {QStringLiteral("领料号不能为空！"),
                          QStringLiteral("领料人编号不能为空！"),
                          QStringLiteral("领料人不能为空！")},
        .zeroPaidPrintQuestion = QString(),
        .openingDocumentRefused = QString(),
        .templateName = requisitionTemplate,
    };
    return kind;
}
