#pragma once

#include "core/docnumbers.h"
#include "core/partneraccount.h"

#include <QString>
#include <QStringList>

class Dataset;
class Tdbhouse;

// The document frame: one set of services, editors and lists for the stock-in, sales and
// requisition documents. A kind is data, not code: everything in which the three documents
// differ is a member of DocKind, and the services, the editor base, the list base and the line
// query base read it. A new kind plugs in by adding its DocKind beside its windows and a thin
// window class over each base that passes it; the frame itself does not change.
struct DocKind
{
    DocumentKind numbering;       // number space (prefix, serial, table)
    QString prefix;               // "RK"
    QString headerTable;          // server header table
    QString lineTable;            // server line table
    QString keyColumn;            // document number column of header and lines
    QString orderColumn;          // the order number kept with the document ("cgdh", "ddbh")
    QString workTable;            // local work lines
    QString workTotalsSql;        // the work lines' quantity (and tax) totals, as shown
    Dataset *Tdbhouse::*workGrid; // the data module's grid query over the work lines
    int printDocKind;             // printed-status marking kind of its previews

    // Partner: the supplier's or the customer's side, or for a requisition the employee, who
    // keeps no debt (no total and paid columns, no ledger kind).
    const PartnerAccount &account;
    bool hasDebt() const { return !account.totalColumn.isEmpty(); }

    // Ledger row of the money taken on the document, of the account's ledger kind.
    QString ledgerSgdh;
    QString ledgerZy;

    int stockSign;           // +1 raises stock, -1 lowers it, 0 leaves it alone
    QString attachmentTable; // files kept with the document, deleted with it; empty: none

    // Columns of a server line, copied from the work line of the same name.
    QStringList lineColumns;
    // Header columns that the editor provides (besides number, totals, state and debts).
    QStringList headerColumns;
    // Header columns kept over a re-save, since only other windows write them.
    QStringList keptHeaderColumns;
    // Columns the loader copies from a stored line into the work table.
    QStringList loadColumns;
    // Header columns written into every work line before a save or a printout.
    QStringList stampColumns;

    // Printing.
    QString stagingOrderColumn; // work line column staged as tb_mxb.ddbh
    bool stagingDebts;          // tb_khb carries the debt trio
    bool pricesTwoDecimals;     // prices always "0.00", whatever ss_ws says

    // The list and the line query.
    Dataset *Tdbhouse::*listHeaders;
    Dataset *Tdbhouse::*listLines;
    Dataset *Tdbhouse::*lineQuery;
    int listDays;               // the list's default date range, back from today
    QString listPartnerCaption; // "供货商编号或名称"
    QString listNumberCaption;  // "入库单号"
    QString listModifyCaption;  // "修改"
    QString listHeaderCaption;  // group of the header grid
    QString listLinesCaption;   // tab of the line grid
    QString lineQueryGoodsCaption;
    QString listLinesGridName; // object name of the list's line grid
    bool listPartnerLookup;    // ">>>" beside the list's partner box
    bool listNumberFilter;     // the list filters by document number
    bool listSalesmanFilter;   // the list filters by salesman ("业务员")
    bool lineQueryScoped;      // the line query shows an operator of limited scope his own

    // Messages and captions.
    QString editorCaption;
    QString listCaption;
    QString lineQueryCaption;
    QString emptyPartnerCode; // "供货商编号不能为空！"
    QString emptyPartnerName;
    QString emptyGoodsCode; // adding a line without goods code or name
    QString emptyGoodsName;
    QString zeroPaidSaveQuestion;  // empty: no question
    QStringList previewChecks;     // empty number, partner code, partner name
    QString zeroPaidPrintQuestion; // empty: no question
    QString openingDocumentRefused;

    // Template file for the print settings; empty when they select none.
    QString (*templateName)(const QString &strdyxz, const QString &strdyspbh,
                            const QString &s_qydj);
};

// A comma-separated list of column names.
QStringList DocColumns(const char *list);
