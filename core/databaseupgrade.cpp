#include "databaseupgrade.h"

#include "dbware.h"
#include "failurereport.h"
#include "partnerbook.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlitecopy.h"
#include "platform/db/statement.h"
#include "schema/schemaversion.h"

#include <QDir>
#include <QScopeGuard>
#include <optional>
#include <vector>

namespace DatabaseUpgrade {
namespace {

QString lockSql(const QString &kind)
{
    return QStringLiteral("select pg_%1advisory_xact_lock(%2)").arg(kind).arg(LockKey);
}

QString refusal(const std::optional<int> &found)
{
    if (!found)
        return QStringLiteral("数据库的版本无法识别，本程序的版本为%1：本程序不能使用它，"
                              "数据库未作任何改动。")
            .arg(Schema::CurrentVersion);
    return QStringLiteral("数据库的版本为%1，本程序的版本为%2：数据库来自较新的程序，本程序不能"
                          "使用它，数据库未作任何改动。")
        .arg(*found)
        .arg(Schema::CurrentVersion);
}

// Waits for a workstation that is upgrading, however long it takes.
void takeLock(Connection &connection, const std::function<void(const QString &)> &tell)
{
    if (Statement(connection, lockSql(QStringLiteral("try_"))).scalar().toBool())
        return;
    if (tell)
        tell(waitingText());
    Statement(connection, QStringLiteral("select set_config('lock_timeout','0',true)")).exec();
    Statement(connection, lockSql(QString())).exec();
}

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
        found.exec();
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

} // namespace

QString waitingText()
{
    return QStringLiteral("数据库正在升级，请稍候…");
}

Outcome bring(Connection &connection, Schema::Kind kind,
              const std::function<void(const QString &)> &tell)
{
    // On SQLite the file's write lock is the upgrade's: a workstation that finds it taken by
    // another one's upgrade says so and waits for it, however long it takes, as on PostgreSQL.
    const bool sqlite = connection.dialect() == DbDialect::Sqlite;
    const auto bounded =
        qScopeGuard([&connection] { connection.setLockWait(Connection::LockWait::Bounded); });
    if (sqlite)
        connection.setLockWait(Connection::LockWait::None);
    bool waited = false;
    for (;;) {
        std::optional<int> found;
        bool locked = false;
        QString done;
        try {
            found = Schema::storedVersion(connection);
            if (found == Schema::CurrentVersion)
                return {};
            if (!found || *found > Schema::CurrentVersion)
                return {refusal(found), {}};
            Transaction transaction(connection);
            locked = true;
            if (sqlite)
                connection.setLockWait(Connection::LockWait::Bounded);
            else
                takeLock(connection, tell);
            // Another workstation may have done it while this one waited.
            found = Schema::storedVersion(connection);
            if (found != Schema::CurrentVersion) {
                if (!found || *found > Schema::CurrentVersion)
                    return {refusal(found), {}};
                if (tell)
                    tell(waitingText());
                done = upgrade(connection, kind, *found);
            }
            transaction.commit();
            return {{}, done};
        } catch (const DbError &error) {
            if (sqlite && !waited && !locked && error.isConflict()) {
                waited = true;
                if (tell)
                    tell(waitingText());
                connection.setLockWait(Connection::LockWait::Unbounded);
                continue;
            }
            if (!found)
                return {RefusalMessage(QStringLiteral("数据库的版本不能读出：\n"), error), {}};
            // The workstations' role of a server set up by the set-up command may not make
            // tables.
            const QString advice =
                error.code() == QLatin1String("42501")
                    ? QStringLiteral(
                          "请在服务器上再运行一次 scripts/setup-server，由数据库的所有者升级。")
                    : QString();
            return {RefusalMessage(
                        QStringLiteral("数据库从版本%1升级到版本%2没有成功，数据库未作任何改动：\n")
                            .arg(*found)
                            .arg(Schema::CurrentVersion),
                        error, advice),
                    {}};
        }
    }
}

} // namespace DatabaseUpgrade
