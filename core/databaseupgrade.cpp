#include "databaseupgrade.h"

#include "dbware.h"
#include "failurereport.h"
#include "partnerbook.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlitecopy.h"
#include "platform/db/statement.h"
#include "platform/os/filelock.h"
#include "schema/schemaversion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <memory>
#include <optional>
#include <vector>

namespace DatabaseUpgrade {
namespace {

// How long a wait for another workstation's upgrade lasts before the operator is told that it
// is still running, and how often the lock is tried meanwhile.
constexpr int StillWaitingAfterMs = 15000;
constexpr int TryEveryMs = 200;

QString refusal(const Schema::Version &found)
{
    if (!found.number)
        return (found.recorded.isEmpty()
                    ? QStringLiteral("数据库的版本表中没有版本，本程序的版本为%1：")
                          .arg(Schema::CurrentVersion)
                    : QStringLiteral("数据库记录的版本“%1”无法识别，本程序的版本为%2：")
                          .arg(found.recorded)
                          .arg(Schema::CurrentVersion)) +
               QStringLiteral("本程序不能使用它，数据库未作任何改动。");
    return QStringLiteral("数据库的版本为%1，本程序的版本为%2：数据库来自较新的程序，本程序不能"
                          "使用它，数据库未作任何改动。")
        .arg(*found.number)
        .arg(Schema::CurrentVersion);
}

// What the operator is told about a version that needs no upgrade; nothing for an older one.
std::optional<Outcome> settled(const Schema::Version &found)
{
    if (found.number == Schema::CurrentVersion)
        return Outcome{};
    if (!found.number || *found.number > Schema::CurrentVersion)
        return Outcome{refusal(found), {}};
    return std::nullopt;
}

QString failedLead(int from)
{
    return QStringLiteral("数据库从版本%1升级到版本%2没有成功，数据库未作任何改动：\n")
        .arg(from)
        .arg(Schema::CurrentVersion);
}

// The workstations' role of a server set up by the set-up command may not make tables.
QString setUpAdvice()
{
    return QStringLiteral("请在服务器上再运行一次 scripts/setup-server，由数据库的所有者升级。");
}

// A refusal of the upgrade's reading, with what the operator can do about it.
class AdvisedError : public DbError
{
public:
    AdvisedError(const DbError &error, const QString &advice) : DbError(error), m_advice(advice) {}
    QString advice() const { return m_advice; }

private:
    QString m_advice;
};

QString adviceFor(const DbError &error)
{
    if (const auto *advised = dynamic_cast<const AdvisedError *>(&error))
        return advised->advice();
    return error.code() == QLatin1String("42501") ? setUpAdvice() : QString();
}

// Whether another workstation is upgrading the SQLite file of `connection` now.
bool upgradedElsewhere(const Connection &connection)
{
    return connection.dialect() == DbDialect::Sqlite &&
           FileLock::isHeld(lockFile(connection.params().databaseName));
}

// The upgrade's lock: on SQLite the lock file's lock and the file's write lock, on PostgreSQL
// the advisory lock, held as long as the transaction. Empty while another connection holds it.
struct UpgradeLock
{
    std::unique_ptr<FileLock> file; // let go of after the transaction has ended
    std::unique_ptr<Transaction> transaction;
};

// Taken without waiting. On PostgreSQL no transaction stays open when it is held elsewhere,
// which the server would end as idle.
UpgradeLock tryLock(Connection &connection)
{
    if (connection.dialect() == DbDialect::Sqlite) {
        const QString path = lockFile(connection.params().databaseName);
        UpgradeLock lock{std::make_unique<FileLock>(path), nullptr};
        const FileLock::Result taken = lock.file->tryLock();
        if (taken == FileLock::Result::Failed)
            throw DbError(QStringLiteral("不能锁定文件%1：%2").arg(path, lock.file->errorString()));
        if (taken == FileLock::Result::HeldElsewhere)
            return {};
        connection.setLockWait(Connection::LockWait::None);
        const auto bounded =
            qScopeGuard([&connection] { connection.setLockWait(Connection::LockWait::Bounded); });
        try {
            lock.transaction = std::make_unique<Transaction>(connection);
        } catch (const DbError &error) {
            if (error.isConflict())
                return {};
            throw;
        }
        return lock;
    }
    UpgradeLock lock{nullptr, std::make_unique<Transaction>(connection)};
    if (Statement(connection, QStringLiteral("select pg_try_advisory_xact_lock(%1)").arg(LockKey))
            .scalar()
            .toBool())
        return lock;
    return {};
}

// How a workstation shows the wait for another one's upgrade, and waits.
class Waiter
{
public:
    explicit Waiter(const Waiting &waiting) : m_waiting(waiting) {}

    void tell(const QString &text)
    {
        if (m_waiting.tell && m_told != text)
            m_waiting.tell(text);
        m_told = text;
    }

    // Tries `ready` until it holds. False when the operator gave up.
    bool until(const std::function<bool()> &ready)
    {
        if (ready())
            return true;
        tell(waitingText());
        QElapsedTimer waited;
        waited.start();
        while (!ready()) {
            if (!pause())
                return false;
            if (waited.hasExpired(StillWaitingAfterMs))
                tell(stillWaitingText());
        }
        return true;
    }

    // Until no other workstation upgrades the SQLite file of `connection`.
    bool untilUpgradedElsewhere(const Connection &connection)
    {
        return until([&connection] { return !upgradedElsewhere(connection); });
    }

private:
    bool pause()
    {
        if (m_waiting.pause)
            return m_waiting.pause(TryEveryMs);
        QThread::msleep(TryEveryMs);
        return true;
    }

    const Waiting &m_waiting;
    QString m_told;
};

// Every money figure the upgrade stores in whole cents: the totals, payments and debts on
// documents, ledger amounts, openings and partner totals. Line amounts keep their precision.
struct Amounts
{
    QString table;
    QString key;  // the row's number or code, for a refusal
    QString what; // what a row is, for a refusal
    QStringList columns;
};

std::vector<Amounts> storedAmounts()
{
    std::vector<Amounts> all;
    for (const PartnerAccount *account :
         {&PartnerAccount::supplier(), &PartnerAccount::customer()}) {
        all.push_back(
            {account->headerTable,
             account->headerKey,
             QStringLiteral("单据"),
             {QStringLiteral("je"), account->paidHeaderColumn, QStringLiteral("yqqzje"),
              QStringLiteral("ljqkje"), QStringLiteral("yfkje"), QStringLiteral("wfkje")}});
        all.push_back({account->returnHeaderTable,
                       account->headerKey,
                       QStringLiteral("单据"),
                       {QStringLiteral("je")}});
        all.push_back({account->partnerTable,
                       account->partnerKey,
                       QStringLiteral("往来单位"),
                       {QStringLiteral("qcqkje"), account->totalColumn, account->paidColumn}});
    }
    const PartnerAccount &employees = PartnerAccount::employee();
    all.push_back({employees.headerTable,
                   employees.headerKey,
                   QStringLiteral("单据"),
                   {QStringLiteral("je")}});
    all.push_back({QStringLiteral("dd_hkb"),
                   QStringLiteral("zddh"),
                   QStringLiteral("收付款单"),
                   {QStringLiteral("hkje")}});
    return all;
}

// A value that has no cents: text, not finite, or beyond the bound of every amount the program
// takes. Null counts as nothing, as the sums count it.
QString uncountable(Connection &connection, const QString &column)
{
    if (connection.dialect() == DbDialect::Sqlite)
        return QStringLiteral("(typeof(%1) in ('text','blob') or not (abs(%1)<1e12))").arg(column);
    return QStringLiteral("not (abs(%1)<1e12)").arg(column);
}

// Stops the upgrade before anything changes at the first amount it cannot store in cents: it
// would be read as 0 and counted so.
void checkAmounts(Connection &connection)
{
    for (const Amounts &amounts : storedAmounts()) {
        if (!Schema::hasTable(connection, amounts.table))
            continue;
        QStringList which, any;
        for (const QString &column : amounts.columns) {
            which
                << QStringLiteral("when %1 then '%2'").arg(uncountable(connection, column), column);
            any << uncountable(connection, column);
        }
        Statement found(connection, QStringLiteral("select %1,case %2 end from %3 where %4 limit 1")
                                        .arg(amounts.key, which.join(QLatin1Char(' ')),
                                             amounts.table, any.join(QStringLiteral(" or "))));
        // A table of some other origin that lacks an amount column is named with what is
        // missing, above the database's own words.
        const QStringList missing =
            Schema::missingColumns(connection, amounts.table, amounts.columns);
        try {
            found.exec();
        } catch (const DbError &error) {
            if (missing.isEmpty())
                throw;
            throw AdvisedError(error, QStringLiteral("表%1缺少金额列%2，不是本程序较早的版本所建的"
                                                     "表，请先补上这些列。")
                                          .arg(amounts.table, missing.join(QStringLiteral("、"))));
        }
        if (found.next())
            throw DbError(QStringLiteral("表%1中%2%3的列%4不是能按分计算的金额（应为有限的数，"
                                         "绝对值小于10^12），请先改正。")
                              .arg(amounts.table, amounts.what, found.text(0), found.text(1)));
    }
}

void storeCents(Connection &connection)
{
    for (const Amounts &amounts : storedAmounts()) {
        QStringList set, finer;
        for (const QString &column : amounts.columns) {
            set << QStringLiteral("%1=cents(%1)/100.0").arg(column);
            finer << QStringLiteral("%1<>cents(%1)/100.0").arg(column);
        }
        Statement(connection, QStringLiteral("update %1 set %2 where %3")
                                  .arg(amounts.table, set.join(QLatin1Char(',')),
                                       finer.join(QStringLiteral(" or "))))
            .exec();
    }
}

// Every partner's totals as the sums of its documents' and ledger rows' cents, and the debts
// on its documents run again from them.
void recountPartners()
{
    for (const PartnerAccount *account :
         {&PartnerAccount::supplier(), &PartnerAccount::customer()}) {
        PartnerBook::recomputeAllTotals(*account);
        Statement partners(
            *dbhouse->adoconn,
            QStringLiteral("select %1 from %2").arg(account->partnerKey, account->partnerTable));
        partners.exec();
        while (partners.next())
            PartnerBook::rechain(*account, partners.text(0));
    }
}

// What the operator is told once the upgrade is committed.
QString report(Connection &connection, Schema::Kind kind, int from, const QString &copy)
{
    QString text =
        kind == Schema::Kind::Local ? QStringLiteral("本机工作文件")
        : connection.dialect() == DbDialect::Postgres
            ? QStringLiteral("服务器上的数据库 %1 ").arg(connection.params().databaseName)
            : QStringLiteral("数据库");
    text += QStringLiteral("已从版本%1升级到本程序的版本%2").arg(from).arg(Schema::CurrentVersion);
    if (kind == Schema::Kind::Server)
        text +=
            QStringLiteral("：单据的金额、收付款和欠款及期初欠款已按分存放，往来单位的合计和单据"
                           "上的欠款已重新计算");
    text += QStringLiteral("。");
    if (!copy.isEmpty())
        text += QStringLiteral("\n升级前的文件已复制为：\n") + QDir::toNativeSeparators(copy);
    return text;
}

QString upgrade(Connection &connection, Schema::Kind kind, int from)
{
    if (kind == Schema::Kind::Server)
        checkAmounts(connection);
    QString copy;
    if (connection.dialect() == DbDialect::Sqlite) {
        copy = connection.params().databaseName + QStringLiteral(".v%1.bak").arg(from);
        copySqliteDatabase(connection, copy);
    }
    Schema::bringTables(connection, kind);
    if (kind == Schema::Kind::Server) {
        Q_ASSERT(&connection == dbhouse->adoconn);
        storeCents(connection);
        recountPartners();
    }
    Schema::recordVersion(connection);
    return report(connection, kind, from, copy);
}

// One workstation's way through the upgrade: its steps share what the operator was told.
class Upgrader
{
public:
    Upgrader(Connection &connection, Schema::Kind kind, const Waiting &waiting)
        : m_connection(connection), m_kind(kind), m_waiter(waiting)
    {}

    Outcome bring()
    {
        std::optional<Schema::Version> found;
        try {
            found = storedVersion();
        } catch (const DbError &error) {
            return {RefusalMessage(QStringLiteral("数据库的版本不能读出：\n"), error,
                                   error.isConflict() ? busyText() : QString()),
                    {},
                    error.isBusy()};
        }
        if (!found)
            return {gaveUpText(), {}};
        if (const std::optional<Outcome> outcome = settled(*found))
            return *outcome;
        m_from = *found->number;
        try {
            // Refused before any work, so that no workstation repeats work that must fail.
            if (!Schema::mayBringTables(m_connection, m_kind))
                return {failedLead(m_from) +
                            QStringLiteral("数据库用户“%1”没有在数据库中建表的权限。\n")
                                .arg(m_connection.params().user) +
                            setUpAdvice(),
                        {}};
            return upgradeUnderLock();
        } catch (const DbError &error) {
            if (error.outcomeUnknown())
                return {RefusalMessage(QStringLiteral("升级数据库时与数据库的连接断开了，"
                                                      "不知升级是否已保存，请重新登录：\n"),
                                       error),
                        {}};
            return {RefusalMessage(failedLead(m_from), error, adviceFor(error)), {}};
        }
    }

private:
    // None when the operator gave up waiting for another workstation's upgrade, which keeps
    // every other connection out of a SQLite file.
    std::optional<Schema::Version> storedVersion()
    {
        for (;;) {
            try {
                return Schema::storedVersion(m_connection);
            } catch (const DbError &error) {
                if (!error.isBusy() || !upgradedElsewhere(m_connection))
                    throw;
            }
            if (!m_waiter.untilUpgradedElsewhere(m_connection))
                return std::nullopt;
        }
    }

    Outcome upgradeUnderLock()
    {
        UpgradeLock lock;
        if (!m_waiter.until([&] {
                lock = tryLock(m_connection);
                return lock.transaction != nullptr;
            }))
            return {gaveUpText(), {}};
        // Another workstation may have done it while this one waited.
        const Schema::Version found = Schema::storedVersion(m_connection);
        if (const std::optional<Outcome> outcome = settled(found))
            return *outcome;
        m_from = *found.number;
        m_waiter.tell(waitingText());
        const QString done = upgrade(m_connection, m_kind, m_from);
        lock.transaction->commit();
        return {{}, done};
    }

    Connection &m_connection;
    const Schema::Kind m_kind;
    Waiter m_waiter;
    int m_from = Schema::UnrecordedVersion; // the older version found
};

} // namespace

QString waitingText()
{
    return QStringLiteral("数据库正在升级，请稍候…");
}

QString stillWaitingText()
{
    return QStringLiteral("另一台电脑仍占用着数据库，升级要等它结束，请稍候…");
}

QString gaveUpText()
{
    return QStringLiteral("已放弃等待数据库升级，本机没有改动数据库。");
}

QString busyText()
{
    return QStringLiteral("另一台电脑正占用着数据库，请稍后再登录。");
}

QString lockFile(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".upgrading");
}

Opening open(Connection &connection, const Waiting &waiting)
{
    Waiter waiter(waiting);
    while (waiter.untilUpgradedElsewhere(connection)) {
        if (connection.open())
            return Opening::Opened;
        if (!DbError(connection.lastError(), false, connection.lastErrorCode()).isBusy())
            return Opening::Refused;
        // The upgrade may have begun while this one waited for the file.
        if (!upgradedElsewhere(connection))
            return Opening::Busy;
    }
    return Opening::GaveUp;
}

Outcome bring(Connection &connection, Schema::Kind kind, const Waiting &waiting)
{
    const Outcome outcome = Upgrader(connection, kind, waiting).bring();
    // A workstation whose connection broke (one that hung until the server ended its session)
    // reads again what the database holds now: another one may have upgraded it meanwhile.
    if (!outcome.refusal.isEmpty() && !connection.isAlive() && connection.reconnect())
        return Upgrader(connection, kind, waiting).bring();
    return outcome;
}

} // namespace DatabaseUpgrade
