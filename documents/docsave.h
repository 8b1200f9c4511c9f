#pragma once

#include "docheader.h"

#include "core/failurereport.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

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
    QString version; // of the document as saved: the token written with it
    // Why a step after the commit (stamping the work lines) failed; empty when none did. The
    // document is stored all the same.
    QString unfinished;
};

// The editor's stored document was re-saved or deleted by another workstation since the editor
// loaded or saved it. Nothing was written.
class StaleDocument : public std::runtime_error
{
public:
    StaleDocument();
    static QString message();
};

// A token no other save has: written with the header, it tells one save from any other.
QString NewSaveToken();

// Writes the work lines and the header. `ownVersion`: the editor holds the stored document of
// that number in the version `header.version`, which the save replaces; when the stored one is
// another version or is gone, StaleDocument is thrown. Otherwise a number taken meanwhile gives
// way to the next free one. `tokens`: the last is written with the header (a new one when none
// is given); the earlier ones are of the editor's saves of this document whose commit may have
// gone through unseen: the document one of them stored is the editor's own in the version that
// save wrote, replaced instead of stored twice, and refused as stale when it has moved on since.
// The work lines are stamped with the header after the commit.
SaveOutcome SaveDocument(const DocKind &kind, const DocHeader &header, bool ownVersion,
                         const QStringList &tokens = {});

// After a save whose connection broke before it heard the outcome: the save that `token`
// committed, as stored, its work lines stamped; nothing when it was not committed. An earlier
// press's token does not count: what it stored is not what the editor shows now. When
// the document has moved on since (re-saved or deleted elsewhere), throws StaleDocument. Waits
// for a commit still on its way, as long as the connection's lock bound. Throws DbError.
std::optional<SaveOutcome> CommittedSave(const DocKind &kind, const DocHeader &header,
                                         const QString &token);

// Deletes a stored document with its lines, stock, ledger rows and attachments, and brings the
// partner's totals and later documents up to date, while it is stored in `version` (the token
// of the save that wrote it, as the list read it). False, with nothing deleted, when it is not:
// re-saved or deleted since, or its number taken by a newer document.
bool DeleteDocument(const DocKind &kind, const QString &number, const QString &version);

// Whether the stored document of that number is a partner's opening-balance document, which
// only the partner editors change.
bool IsOpeningDocument(const DocKind &kind, const QString &number);
