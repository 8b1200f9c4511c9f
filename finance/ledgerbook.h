#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class ShownRow;
struct StatementSide;

// A receipt or payment of its own, tied to no document, as the income and expense slips
// record it.
struct FreeLedgerEntry
{
    QString zddh; // the number drawn when the slip was reset
    QString sgdh;
    QString zy;
    double hkje = 0;
    QDate djrq;
    QString czy;
    QString lxdh;
    QString khmc;
    QString khbh;
    QString skfs;
};

// The ledger row of a free receipt or payment. When another save has taken the entry's number
// meanwhile, the row is stored under the next free number instead; the number stored is
// returned. `tokens`: the last is kept with the row on the server (a new one when none is
// given); the earlier ones are of the slip's saves whose commit may have gone through unseen:
// the row one of them stored is replaced by the entry under its number, in its place in the
// partner's run, and the partners' totals follow (both when the partner changed); when that row
// was deleted elsewhere since, StaleDocument is thrown and nothing is written.
// Throws DbError, with nothing written.
QString SaveFreeLedgerEntry(const StatementSide &side, const FreeLedgerEntry &entry,
                            const QStringList &tokens = {},
                            const QDate &today = QDate::currentDate());

// After a save whose connection broke before it heard the outcome: the number that the last of
// `tokens` stored its row under; nothing when it was not committed (an earlier save's row, if
// any, still holds what that one showed). StaleDocument when the row was deleted elsewhere
// since. Waits for a commit still on its way, as long as the connection's lock bound. Throws
// DbError.
std::optional<QString> StoredFreeLedgerEntry(const StatementSide &side, const QString &partner,
                                             const QStringList &tokens);

// Deletes a ledger row (dd_hkb, by its iid) and gives its amount back to the document it was
// paid on (paid down, owed up), then brings the partner's totals up to date (the paid total
// from its ledger rows of the side's kind).
// All of it or nothing: throws DbError with nothing changed. False, with nothing changed, when
// the row is not stored as `shown` any more: gone already (another workstation deleted it, so
// its amount is never given back twice), or changed by a save since.
bool DeleteLedgerRow(const StatementSide &side, const ShownRow &shown);
