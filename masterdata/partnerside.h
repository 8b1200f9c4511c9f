#pragma once

#include <QString>

class Dataset;

// Suppliers and customers are kept alike: one row per partner keyed by its code, a category
// tree, totals written by the documents, and an opening-balance document on the partner's own
// document side (stock-in for suppliers, sales for customers). Everything that differs between
// the two is named here, so the editor, the lists, the pickers and the opening balances serve
// both. Table and column names in statements come only from these constants.
struct PartnerSide
{
    enum class Kind { Supplier, Customer };

    Kind kind;
    QString table;         // dd_gysmcb, dd_khmcb
    QString codeField;     // gysbh, khbh
    QString nameField;     // gysmc, khmc
    QString addressField;  // gysdz, khdz
    QString autoCodeField; // zdgysbh, zdkhbh
    QString salesTotal;    // zjhje, zxsje: the documents' total
    QString paidTotal;     // zfkje, zskje: the money paid or received
    QString categoryTable; // jf_qybgys, jf_qyb
    QString (*newCode)();  // NewSupplierCode, NewCustomerCode

    // The dataset that shows this side's partners in its list, refreshed after every save.
    Dataset *listDataset() const;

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

    // The opening-balance document: its header and line tables and the header's key.
    QString documentHeader; // dd_rkhzb, dd_ckhzb
    QString documentLines;  // dd_rkmxb, dd_ckmxb
    QString documentKey;    // ddbh, xsdh

    bool isCustomer() const { return kind == Kind::Customer; }
    // "(期初应付款金额)": the remark of both rows of the opening document.
    QString balanceRemark() const { return QLatin1Char('(') + balanceLabel + QLatin1Char(')'); }

    static const PartnerSide &supplier();
    static const PartnerSide &customer();
};
