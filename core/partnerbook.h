#pragma once

#include "core/partneraccount.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a partner owes, kept on the server, in whole cents (Money). Every function runs inside the
// caller's server transaction; database errors throw DbError.
//
// The documents' debts run in the order the partner's documents and free ledger rows (those
// tied to none of its documents) were first saved: each carries a stamp from one server-side
// sequence, drawn at its first save and kept over re-saves. Rows without one (older data) come
// first, by date and number. Opening-balance documents stand outside the run.
namespace PartnerBook {

// Locks the partner's row until the transaction ends (a write, so SQLite's write lock is taken
// as well), so that two saves for one partner never interleave.
void lock(const PartnerAccount &account, const QString &code);
// Locks several partners in ascending code order, the one order every transaction keeps, so
// that two never wait on each other; empty codes and repeats (codes that are one as the database
// compares them, CodeKey) are passed over.
void lock(const PartnerAccount &account, const QStringList &codes);
// A transaction reads which partner a row belongs to, locks that partner, and reads the row
// again: when it belongs to none of the partners `held` now (as the database compares codes), it
// moved meanwhile, and the transaction starts again (a conflict, DbError::movedMeanwhile()).
void checkHeld(const QString &code, const QStringList &held);

// The partner's current debt as the look-ups show it, in cents; 0 for an unknown partner.
qint64 currentDebt(const PartnerAccount &account, const QString &code);

// Recomputes the purchase or sales total (the opening-balance document left out) and the paid
// total (the ledger rows of the kind only).
void recomputeTotals(const PartnerAccount &account, const QString &code);
// The same for every partner of the side at once.
void recomputeAllTotals(const PartnerAccount &account);

// Adds one change, in cents, to those totals, without reading the partner's history.
// These and recomputeTotals pass over a code that names no partner; a partner's row that they
// leave unchanged stops the transaction (DbError::unchanged).
void moveTotals(const PartnerAccount &account, const QString &code, qint64 total, qint64 paid);

// The next stamp of the save order.
qint64 nextStamp();

struct Debts
{
    qint64 before = 0; // cents
    qint64 after = 0;
};

// Rewrites the debt before and after of every document of the partner whose debts differ from
// the run from its opening balance, and returns those of document `number`.
Debts rechain(const PartnerAccount &account, const QString &code,
              const QString &number = QString());

// A change settled where it lies, so that a save costs the same for a partner of ten years as
// for a new one. Both rely on the run as every save leaves it.
//
// The debt in cents an entry stamped `stamp` starts from: that after the last document stamped
// before it, less the free ledger rows between. Nothing when no document is stamped before it:
// the caller rechains whole.
std::optional<qint64> debtBefore(const PartnerAccount &account, const QString &code, qint64 stamp);
// Moves the debts of every document after `stamp` by `by` cents in one statement.
void shiftLater(const PartnerAccount &account, const QString &code, qint64 stamp, qint64 by);

} // namespace PartnerBook
