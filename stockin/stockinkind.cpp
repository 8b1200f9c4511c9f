/*
 * Describes stock-in documents to the shared document code as one DocKind. It covers numbering and
 * prefix, the supplier account's tables and key, and the work table with its totals. It also names
 * the data module's grids, the columns copied at each step, the captions and messages, and how the
 * print template is chosen. The kind is built on first use and shared by every caller after that.
 */
#include "stockinkind.h"

#include "core/dbware.h"

namespace {

// Picks the print template file from the print options. The third argument is ignored.
QString stockInTemplate(const QString &strdyxz, const QString &strdyspbh, const QString &)
{
    // When strdyspbh is "是" no suffix is added, otherwise "w" is. For example, strdyxz "2" with
    // "否" gives "sdgrk2w.rmf".
    const QString code = strdyspbh == QStringLiteral("是") ? QString() : QStringLiteral("w");
    if (strdyxz == QLatin1String("3"))
        return QStringLiteral("sdgrk") + code + QStringLiteral(".rmf");
    if (strdyxz == QLatin1String("2"))
        return QStringLiteral("sdgrk2") + code + QStringLiteral(".rmf");
    if (strdyxz == QLatin1String("1"))
        return QStringLiteral("sdgrk1") + code + QStringLiteral(".rmf");
    // Any other strdyxz, including an empty one, gives an empty name.
    return {};
}

} // namespace

const DocKind &StockInKind()
{
    // This is a function-local static, so it is built once on the first call and the returned
    // reference stays valid. Header table, line table and key come from the supplier account, so
    // the documents and that account always share tables. stockSign 1 matches stock-in raising
    // stock. loadColumns is lineColumns without skfs. listLines and lineQuery both use qrkmxcx.
    static const DocKind kind{
        .numbering = DocumentKind::StockIn,
        .prefix = QStringLiteral("RK"),
        .headerTable = PartnerAccount::supplier().headerTable,
        .lineTable = PartnerAccount::supplier().lineTable,
        .keyColumn = PartnerAccount::supplier().headerKey,
        .orderColumn = QStringLiteral("cgdh"),
        .workTable = QStringLiteral("dd_rkmxbls"),
        .workTotalsSql = QStringLiteral(
            "select sumdecimal(sl) as expr1001,sumdecimal(se) as expr1003 from dd_rkmxbls "),
        .workGrid = &Tdbhouse::qrkbd,
        .printDocKind = 6,
        .account = PartnerAccount::supplier(),
        .ledgerSgdh = QString(),
        .ledgerZy = QStringLiteral("货款"),
        .stockSign = 1,
        .attachmentTable = QString(),
        .lineColumns =
            DocColumns("ddbh,cgdh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,sppyzjh,"
                       "dw,sl,dj,je,czy,drq,bzsm,jhdj,htbh,ddzt,sfzx,scrq,qx,qxdw,yxrq,ph,"
                       "pzwh,ckmc,slz,se,skfs"),
        .headerColumns =
            DocColumns("cgdh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,drq,czy,bzsm,htbh,ckmc,se,skfs"),
        .keptHeaderColumns = DocColumns("yfkje,wfkje"),
        .loadColumns =
            DocColumns("ddbh,cgdh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,sppyzjh,"
                       "dw,sl,dj,je,czy,drq,bzsm,jhdj,htbh,ddzt,sfzx,scrq,qx,qxdw,yxrq,ph,"
                       "pzwh,ckmc,slz,se"),
        .stampColumns =
            DocColumns("khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,htbh,drq,ddbh,cgdh,czy,ckmc"),
        .stagingOrderColumn = QStringLiteral("cgdh"),
        .stagingDebts = false,
        .pricesTwoDecimals = false,
        .listHeaders = &Tdbhouse::qrkhzcx,
        .listLines = &Tdbhouse::qrkmxcx,
        .lineQuery = &Tdbhouse::qrkmxcx,
        .listDays = 15,
        .listPartnerCaption = QStringLiteral("供货商编号或名称"),
        .listNumberCaption = QStringLiteral("入库单号"),
        .listModifyCaption = QStringLiteral("修改"),
        .listHeaderCaption = QStringLiteral("采购入库单汇总列表"),
        .listLinesCaption = QStringLiteral("入库单明细"),
        .lineQueryGoodsCaption = QStringLiteral("物料编号或名称或规格"),
        .listLinesGridName = QStringLiteral("dbgrid55"),
        .listPartnerLookup = true,
        .listNumberFilter = true,
        .listSalesmanFilter = false,
        .lineQueryScoped = true,
        .editorCaption = QStringLiteral("编辑物料进货入库单(点保存后，库存自动增加)"),
        .listCaption = QStringLiteral("物料入库管理"),
        .lineQueryCaption = QStringLiteral("入库明细查询"),
        .emptyPartnerCode = QStringLiteral("供货商编号不能为空！"),
        .emptyPartnerName = QStringLiteral("供货商名称不能为空！"),
        .emptyGoodsCode = QStringLiteral("编号不能为空！"),
        .emptyGoodsName = QStringLiteral("商品名称不能为空！"),
        .zeroPaidSaveQuestion = QStringLiteral("本次付款金额为0,确认要保存吗？"),
        .previewChecks = {QStringLiteral("入库单号不能为空！"),
                          QStringLiteral("供商商编号不能为空！"),
                          QStringLiteral("供商商名称不能为空！")},
        .zeroPaidPrintQuestion = QStringLiteral("本次付款金额为0,确认要打印吗？"),
        .openingDocumentRefused =
            QStringLiteral("这是供货商的期初欠款单，请在供货商资料中修改期初欠款！"),
        .templateName = stockInTemplate,
    };
    return kind;
}
