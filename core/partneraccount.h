#pragma once

#include <QString>

// One side of the partners, suppliers or customers: the partner row with its totals, the ledger
// rows of its kind and the documents that carry the running debt (each header's partner in khbh,
// its date in drq). This is the only place that names these tables and columns: the document
// kinds (DocKind), the document numbers, the partner windows (PartnerSide) and the statements
// (StatementSide) hold a reference to one of the two sides, or to the employees who take goods
// on a requisition. A new partner column that both sides have is added here, to
// the struct and to both sides in partneraccount.cpp; window texts stay with their windows.
struct PartnerAccount
{
    QString partnerTable;      // dd_gysmcb, dd_khmcb
    QString partnerKey;        // gysbh, khbh
    QString nameColumn;        // gysmc, khmc
    QString addressColumn;     // gysdz, khdz
    QString initialsColumn;    // pyzjh: the name's pinyin initials, which look-ups search too
    QString autoCodeColumn;    // zdgysbh, zdkhbh: the code drawn for a new partner
    QString totalColumn;       // zjhje, zxsje: the documents, the opening one left out
    QString paidColumn;        // zfkje, zskje: the ledger rows of the kind
    QString ledgerKind;        // dd_hkb.bz: 应付款, 应收款
    QString headerTable;       // dd_rkhzb, dd_ckhzb
    QString lineTable;         // dd_rkmxb, dd_ckmxb
    QString headerKey;         // ddbh, xsdh
    QString paidHeaderColumn;  // bcfkje, bcskje: what a document itself paid or received
    QString returnHeaderTable; // dd_rkhzbth, dd_ckhzbth: the returns, which older data holds
    QString returnLineTable;   // dd_rkmxbth, dd_ckmxbth

    // The partner's current debt, total - paid + qcqkje, each counted in whole cents.
    QString debtExpression() const;

    static const PartnerAccount &supplier();
    static const PartnerAccount &customer();
    // The employees: a partner without debt (no total, paid or ledger), on the requisitions.
    static const PartnerAccount &employee();
};
