#include "partnerside.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/treefill.h"

Dataset *PartnerSide::listDataset() const
{
    return isCustomer() ? dbhouse->qkhcx : dbhouse->qgyscx;
}

const PartnerSide &PartnerSide::supplier()
{
    static const PartnerSide side{
        .kind = Kind::Supplier,
        .table = QStringLiteral("dd_gysmcb"),
        .codeField = QStringLiteral("gysbh"),
        .nameField = QStringLiteral("gysmc"),
        .addressField = QStringLiteral("gysdz"),
        .autoCodeField = QStringLiteral("zdgysbh"),
        .salesTotal = QStringLiteral("zjhje"),
        .paidTotal = QStringLiteral("zfkje"),
        .categoryTable = CategoryTable::Suppliers,
        .newCode = NewSupplierCode,
        .editorCaption = QStringLiteral("编辑供应商"),
        .codeLabel = QStringLiteral("供应商编号"),
        .nameLabel = QStringLiteral("供应商名称"),
        .addressLabel = QStringLiteral("供应商地址"),
        .balanceLabel = QStringLiteral("期初应付款金额"),
        .emptyCode = QStringLiteral("编号不能为空！"),
        .emptyName = QStringLiteral("名称不能为空！"),
        .sameCodeQuestion = QStringLiteral("存在相同的供应商编号，您确定要更新原来的记录吗？"),
        .hasPoints = false,
        .documentHeader = QStringLiteral("dd_rkhzb"),
        .documentLines = QStringLiteral("dd_rkmxb"),
        .documentKey = QStringLiteral("ddbh"),
    };
    return side;
}

const PartnerSide &PartnerSide::customer()
{
    static const PartnerSide side{
        .kind = Kind::Customer,
        .table = QStringLiteral("dd_khmcb"),
        .codeField = QStringLiteral("khbh"),
        .nameField = QStringLiteral("khmc"),
        .addressField = QStringLiteral("khdz"),
        .autoCodeField = QStringLiteral("zdkhbh"),
        .salesTotal = QStringLiteral("zxsje"),
        .paidTotal = QStringLiteral("zskje"),
        .categoryTable = CategoryTable::Customers,
        .newCode = NewCustomerCode,
        .editorCaption = QStringLiteral("编辑客户资料"),
        .codeLabel = QStringLiteral("客户编号"),
        .nameLabel = QStringLiteral("客户名称"),
        .addressLabel = QStringLiteral("客户地址"),
        .balanceLabel = QStringLiteral("期初应收款金额"),
        .emptyCode = QStringLiteral("客户编号不能为空！"),
        .emptyName = QStringLiteral("客户名称不能为空！"),
        .sameCodeQuestion = QStringLiteral("存在相同的客户编号，您确定要更新原来的记录吗？"),
        .hasPoints = true,
        .documentHeader = QStringLiteral("dd_ckhzb"),
        .documentLines = QStringLiteral("dd_ckmxb"),
        .documentKey = QStringLiteral("xsdh"),
    };
    return side;
}
