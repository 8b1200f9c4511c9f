#pragma once

#include "schema/schema.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class Connection;

// A database of an earlier version is brought to this version once, before anything works on
// it, all of it in one transaction or nothing: the first workstation of this version to open it
// does the work while the others wait (PostgreSQL: an advisory lock; SQLite: the lock file and
// the write lock, after the file is copied aside as <file>.v<version>.bak). A database of a
// newer or unknown version, or holding an amount that has no cents, is refused and left as it is.
namespace DatabaseUpgrade {

// The key of the advisory lock that the upgrading workstation holds on PostgreSQL.
inline constexpr qint64 LockKey = 7038352617325163873;
// The file beside a SQLite database that the upgrading workstation holds locked (FileLock) for
// the whole upgrade. The upgrade keeps every other connection out of the database; the lock
// tells those that find it busy to wait, and ends with the upgrader however that ends.
QString lockFile(const QString &databaseFile);

// What the operator reads while the work, or the wait for another workstation's, lasts.
QString waitingText();
// What the operator reads when that wait lasts.
QString stillWaitingText();
// The refusal when the operator gave up waiting.
QString gaveUpText();
// What the operator reads when another workstation held the database past the ordinary bound.
QString busyText();

// How the caller shows the upgrade and waits for another workstation's.
struct Waiting
{
    // Shows waitingText() before a wait or the work, stillWaitingText() once the wait lasts.
    std::function<void(const QString &)> tell;
    // Called between two tries for the lock another workstation holds: lets the caller go on
    // for about `ms`, and answers false when the operator gives up. Empty: sleeps that long.
    std::function<bool(int ms)> pause;
};

struct Outcome
{
    QString refusal; // why the database may not be used, for the operator; empty when it may
    QString report;  // what the upgrade did, for the operator; empty when it had nothing to do
    bool busy = false; // refused because another workstation held it: a later try may do
};

// How opening a database went. Refused: the connection's lastError() tells why.
enum class Opening { Opened, Busy, GaveUp, Refused };

// Opens `connection`. While another workstation upgrades a SQLite file, which keeps every other
// connection out of it, the opening waits as bring() waits for the upgrade, unless the operator
// gives up. Busy: the file was held past the connection's ordinary bound by anything else.
Opening open(Connection &connection, const Waiting &waiting);

// Brings the open database to this version when it is older. Its version is read within the
// connection's ordinary lock bound, or once another workstation's upgrade that keeps it out is
// over; only an older one waits, for as long as another workstation holds the upgrade, unless
// the operator gives up. For the server database,
// `connection` is the data module's server connection: the partners' totals and debts are
// recounted by the partner book.
Outcome bring(Connection &connection, Schema::Kind kind, const Waiting &waiting = {});

} // namespace DatabaseUpgrade
