#pragma once

#include "docheader.h"

#include <QString>

struct DocKind;

// Saving and deleting a document of any kind on the server, each as one transaction that
// locks the partner first. Errors throw (DbError, or std::runtime_error with the operator's
// message) and leave the server as it was and the work lines untouched.
struct SaveOutcome
{
    QString number; // the number the document was saved under
    double quantity = 0;
    double amount = 0;
    double debtBefore = 0; // what was stored, for the editor to show
    double debtAfter = 0;
    qint64 version = 0; // of the document as saved
};

// Writes the work lines and the header. `ownVersion`: the stored document of that number is the
// editor's own (loaded, or saved by it before), which the save replaces; otherwise a number
// taken meanwhile gives way to the next free one. A stored document whose version is not the
// header's (deleted and saved anew by another workstation) is not the editor's own. The work
// lines are stamped with the header after the commit.
SaveOutcome SaveDocument(const DocKind &kind, const DocHeader &header, bool ownVersion);

// Deletes a stored document with its lines, stock, ledger rows and attachments, and brings the
// partner's totals and later documents up to date. False when no such document is stored.
bool DeleteDocument(const DocKind &kind, const QString &number);

// Whether the stored document of that number is a partner's opening-balance document, which
// only the partner editors change.
bool IsOpeningDocument(const DocKind &kind, const QString &number);
