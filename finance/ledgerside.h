#pragma once

#include <QString>

// The two sides of the receipts and payments ledger: money received from customers against
// sales documents, and money paid to suppliers against stock-in documents. Every ledger row
// keeps its partner in `khbh`/`khmc`, whichever side it is on; only the partner tables name
// their columns apart.
struct LedgerSide
{
    QString kind;           // `bz` of the ledger rows
    QString partnerTable;   // dd_khmcb / dd_gysmcb
    QString partnerCode;    // khbh / gysbh
    QString partnerName;    // khmc / gysmc
    QString documentTable;  // dd_ckhzb / dd_rkhzb
    QString documentNumber; // xsdh / ddbh
    QString documentTotal;  // zxsje / zjhje: the partner's documents, opening one left out
    QString paidTotal;      // zskje / zfkje: the partner's ledger rows of this kind

    static const LedgerSide &customers();
    static const LedgerSide &suppliers();
    bool isCustomers() const { return this == &customers(); }
};
