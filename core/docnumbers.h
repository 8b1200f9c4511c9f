#pragma once

#include <QDate>
#include <QString>

// Keys of new records: the next one after the highest stored on the server. Nothing is
// reserved, so every call returns the same key until a record carrying it is saved.
//
// Document numbers: kind + yymmdd of `today` + OperatorId + serial ("RK2412050070001"). Only
// keys of the generated form count: a stored key with the same prefix whose serial is not all
// digits is passed over. A serial that would outgrow its width throws std::runtime_error,
// since the same key would otherwise be handed out again. Database errors throw DbError.
QString NewStockInNumber(const QDate &today = QDate::currentDate());
QString NewStockOutNumber(const QDate &today = QDate::currentDate());
QString NewRequisitionNumber(const QDate &today = QDate::currentDate());
QString NewPaymentNumber(const QDate &today = QDate::currentDate());

// Automatic master codes, with the same rules: OperatorId + 5 digits (goods), "G" or "K" +
// OperatorId + 5 digits (suppliers, customers), and 3 digits over all employees.
QString NewGoodsCode();
QString NewSupplierCode();
QString NewCustomerCode();
QString NewEmployeeNumber();

enum class DocumentKind { StockIn, StockOut, Requisition, Payment };

// The number a document is saved under. A number drawn when the editor started the document
// may have been taken since (another workstation, an opening-balance document); then the next
// free number is drawn and returned, for the editor to show and save under. `ownVersion` says
// the stored document of that number is the editor's own (loaded or saved by it), which its
// save replaces; an own save without a number has none to replace and draws one. A `proposed`
// number not of the generated form (none, when the editor's draw failed) is drawn anew too; when
// the day's serials are used up that throws, and the save writes nothing. Call it inside the save's
// server transaction: the unique key of the number refuses a document another workstation saved in
// the meantime, and the save rolls back.
QString ConfirmDocumentNumber(DocumentKind kind, const QString &proposed, bool ownVersion,
                              const QDate &today = QDate::currentDate());
