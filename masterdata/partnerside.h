#pragma once

#include "core/partneraccount.h"

#include <QString>

// Suppliers and customers are kept alike: one row per partner keyed by its code, a category
// tree, totals written by the documents, and an opening-balance document on the partner's own
// document side (stock-in for suppliers, sales for customers). Everything that differs between
// the two is named here, so the editor, the lists, the pickers and the opening balances serve
// both. Table and column names in statements come only from these constants and the account.
struct PartnerSide
{
    enum class Kind { Supplier, Customer };

    Kind kind;
    // The side's tables and columns: the partner row with its totals, the documents (the
    // opening-balance document is one of them) and the ledger kind.
    const PartnerAccount &account;
    QString categoryTable; // jf_qybgys, jf_qyb
    QString (*newCode)();  // NewSupplierCode, NewCustomerCode
    // The shared dataset of the side's list, which every save refreshes.
    QString listModel; // qgyscx, qkhcx

    // The editor's texts.
    QString editorCaption;
    QString codeLabel;
    QString nameLabel;
    QString addressLabel;
    QString balanceLabel; // also the goods text of the opening document's line
    QString emptyCode;
    QString emptyName;
    QString sameCodeQuestion;
    bool hasPoints;

    // The list window's texts.
    QString listCaption;
    QString listCodeTitle;
    QString bankTitle;
    QString addCaption;
    QString modifyCaption;
    QString noCategory; // "新增" before a category was chosen

    // The picker's texts; its debt column and whether the picker's search takes the phone.
    QString pickerCaption;
    QString pickerCodeTitle;
    QString pickerSearchLabel;
    QString debtFormat;
    bool searchesPhone;
    // The menu item of the side's management window, whose right the pickers' "新增" and
    // "修改" need.
    QString managementRight; // s_gysgl, s_khgl

    bool isCustomer() const { return kind == Kind::Customer; }
    // The partner's debt as the pickers show it: the opening balance, the documents (which
    // leave out the opening document) and the money paid.
    QString debtColumn() const { return account.debtExpression() + QStringLiteral(" as ljqkje"); }
    // "(期初应付款金额)": the remark of both rows of the opening document.
    QString balanceRemark() const { return QLatin1Char('(') + balanceLabel + QLatin1Char(')'); }

    static const PartnerSide &supplier();
    static const PartnerSide &customer();
};
