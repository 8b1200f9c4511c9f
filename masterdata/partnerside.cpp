/*
 * Defines the two PartnerSide values, one for suppliers and one for customers, each a
 * function-local static built on first call and returned by reference. The editor, the lists and
 * the pickers keep those references in their m_side members, which stay valid because the statics
 * live until the program ends. The two values differ in tables, list dataset, code generator,
 * texts, whether points are kept, whether the picker searches the phone, and the right needed to
 * edit from a picker.
 */
#include "partnerside.h"

#include "core/docnumbers.h"
#include "core/treefill.h"

const PartnerSide &PartnerSide::supplier()
{
    // Designated initializers must follow PartnerSide's member order; account is a reference bound
    // to what PartnerAccount::supplier() returns, and newCode is a plain function pointer.
    static const PartnerSide side{
        .kind = Kind::Supplier,
        .account = PartnerAccount::supplier(),
        .categoryTable = CategoryTable::Suppliers,
        .newCode = NewSupplierCode,
        .listModel = QStringLiteral("qgyscx"),
        .editorCaption = QStringLiteral("编辑供应商"),
        .codeLabel = QStringLiteral("供应商编号"),
        .nameLabel = QStringLiteral("供应商名称"),
        .addressLabel = QStringLiteral("供应商地址"),
        .balanceLabel = QStringLiteral("期初应付款金额"),
        .emptyCode = QStringLiteral("编号不能为空！"),
        .emptyName = QStringLiteral("名称不能为空！"),
        .sameCodeQuestion = QStringLiteral("存在相同的供应商编号，您确定要更新原来的记录吗？"),
        .hasPoints = false,
        .listCaption = QStringLiteral("供应商管理"),
        .listCodeTitle = QStringLiteral("供应商编号"),
        .bankTitle = QStringLiteral("开户行"),
        .addCaption = QStringLiteral("新增"),
        .modifyCaption = QStringLiteral("修改"),
        .noCategory = QStringLiteral("请先选择一个类别"),
        .pickerCaption = QStringLiteral("供货商信息"),
        .pickerCodeTitle = QStringLiteral("供货商编号"),
        .pickerSearchLabel = QStringLiteral("输入供货商编号或名称或助记符"),
        .debtFormat = QStringLiteral("0.00"),
        .searchesPhone = false,
        .managementRight = QStringLiteral("s_gysgl"),
    };
    return side;
}

const PartnerSide &PartnerSide::customer()
{
    // The customer side lists into qkhcx, the dataset the pickers also fill, so a customer save
    // refreshes an open picker's grid; the supplier side lists into qgyscx, which the pickers
    // never show.
    static const PartnerSide side{
        .kind = Kind::Customer,
        .account = PartnerAccount::customer(),
        .categoryTable = CategoryTable::Customers,
        .newCode = NewCustomerCode,
        .listModel = QStringLiteral("qkhcx"),
        .editorCaption = QStringLiteral("编辑客户资料"),
        .codeLabel = QStringLiteral("客户编号"),
        .nameLabel = QStringLiteral("客户名称"),
        .addressLabel = QStringLiteral("客户地址"),
        .balanceLabel = QStringLiteral("期初应收款金额"),
        .emptyCode = QStringLiteral("客户编号不能为空！"),
        .emptyName = QStringLiteral("客户名称不能为空！"),
        .sameCodeQuestion = QStringLiteral("存在相同的客户编号，您确定要更新原来的记录吗？"),
        .hasPoints = true,
        .listCaption = QStringLiteral("客户管理"),
        .listCodeTitle = QStringLiteral("客户编号"),
        .bankTitle = QStringLiteral("开户银行"),
        .addCaption = QStringLiteral("新增客户"),
        .modifyCaption = QStringLiteral("修改客户"),
        .noCategory = QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"),
        .pickerCaption = QStringLiteral("客户资料查询"),
        .pickerCodeTitle = QStringLiteral("客户编号"),
        .pickerSearchLabel = QStringLiteral("输入客户编号名称或助记符"),
        .debtFormat = QString(),
        .searchesPhone = true,
        .managementRight = QStringLiteral("s_khgl"),
    };
    return side;
}
