#pragma once

#include <QString>

struct DocKind;

// What a document kind keeps per partner on the server: the partner row that serialises the
// saves and deletes of its documents, its totals and the running debt of its documents. Every
// function runs inside the caller's server transaction; database errors throw DbError.
namespace PartnerBook {

// Locks the partner's row until the transaction ends (a write, so SQLite's write lock is taken
// as well), so that two saves for one partner never interleave.
void lock(const DocKind &kind, const QString &code);

// The partner's current debt as the look-ups show it, in cents; 0 for an unknown partner.
double currentDebt(const DocKind &kind, const QString &code);

// Recomputes the purchase or sales total (the opening-balance document left out) and the paid
// total (the ledger rows of the kind only).
void recomputeTotals(const DocKind &kind, const QString &code);

// Rewrites the debt before and after of the partner's documents numbered after `number`,
// skipping its opening-balance document, starting from `debt`.
void rechain(const DocKind &kind, const QString &code, const QString &number, double debt);

// An amount rounded to cents as the operator reads it.
double cents(double amount);

} // namespace PartnerBook
