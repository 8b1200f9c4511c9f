#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Connection;

// What must hold of a server database whatever saves and deletes ran on it, in whatever order
// and on however many workstations.
namespace Invariants {

struct Result
{
    int checks = 0;     // checks run
    QStringList faults; // what did not hold, one line each

    bool holds() const { return faults.isEmpty(); }
};

// Stock = opening stock + stock-in lines - requisition lines; partner totals = their documents
// (the opening document left out) and their ledger rows of the kind; the opening document =
// the partner's opening balance; every document's debt
// after = debt before + amount - paid, and the debts run in the order the partner's documents
// and free ledger rows were first saved up to the partner's debt; no number twice; no lines without
// a header, no header without lines, no ledger row of a missing document. `openingStock`: each
// goods code's stock before any document (a code not named starts at 0).
Result check(Connection &server, const QHash<QString, double> &openingStock);

} // namespace Invariants
