#pragma once

#include "docheader.h"

#include <QDate>
#include <optional>

struct DocKind;

// Bringing a stored document into an editor, and the numbers of the day around it.
namespace DocLoader {

// Empties the work table and copies the stored lines of the document into it, in one
// transaction of the work file.
void loadLines(const DocKind &kind, const QString &number);

// The stored header as the editor's boxes show it; nothing when no such document is stored.
std::optional<DocHeader> readHeader(const DocKind &kind, const QString &number);

// The money recorded for the document in the ledger: the first row by number, of the
// document's own (xh 1) rows only when ownRowOnly; nothing when there is none.
std::optional<double> readPayment(const QString &number, bool ownRowOnly);

// The number `step` serials away from `number`, of today and the logged-in operator; empty
// when the serial would be 0 or less, or outgrow its four digits.
QString neighbourNumber(const DocKind &kind, const QString &number, int step,
                        const QDate &today = QDate::currentDate());

// Whether the number lies past the last stored document of the day of the logged-in operator
// (or the day has none).
bool isPastLast(const DocKind &kind, const QString &number,
                const QDate &today = QDate::currentDate());

} // namespace DocLoader
