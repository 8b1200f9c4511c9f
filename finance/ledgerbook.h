#pragma once

#include <QDate>
#include <QString>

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
// returned. Throws DbError, with nothing written.
QString SaveFreeLedgerEntry(const StatementSide &side, const FreeLedgerEntry &entry,
                            const QDate &today = QDate::currentDate());

// Deletes a ledger row and gives its amount back to the document it was paid on (paid down,
// owed up), then brings the partner's totals up to date (the paid total from its ledger rows
// of the side's kind).
// All of it or nothing: throws DbError with nothing changed. False when the row is gone
// already (another workstation deleted it), so its amount is never given back twice.
bool DeleteLedgerRow(const StatementSide &side, qint64 iid);
