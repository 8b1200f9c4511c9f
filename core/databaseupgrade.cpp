#include "databaseupgrade.h"

#include "dbware.h"
#include "partnerbook.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlitecopy.h"
#include "platform/db/statement.h"
#include "schema/schemaversion.h"

#include <optional>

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

// Document totals, paid money, ledger amounts and opening debts stored in the whole cents they
// count for, as this version stores them; line amounts keep their precision.
void storeCents(Connection &connection)
{
    const PartnerAccount &suppliers = PartnerAccount::supplier();
    const PartnerAccount &customers = PartnerAccount::customer();
    const std::pair<QString, QString> amounts[] = {
        {suppliers.headerTable, QStringLiteral("je")},
        {suppliers.headerTable, suppliers.paidHeaderColumn},
        {customers.headerTable, QStringLiteral("je")},
        {customers.headerTable, customers.paidHeaderColumn},
        {QStringLiteral("dd_ckhzbll"), QStringLiteral("je")},
        {QStringLiteral("dd_rkhzbth"), QStringLiteral("je")},
        {QStringLiteral("dd_ckhzbth"), QStringLiteral("je")},
        {QStringLiteral("dd_hkb"), QStringLiteral("hkje")},
        {suppliers.partnerTable, QStringLiteral("qcqkje")},
        {customers.partnerTable, QStringLiteral("qcqkje")}};
    for (const auto &[table, column] : amounts)
        Statement(connection,
                  QStringLiteral("update %1 set %2=cents(%2)/100.0 where %2<>cents(%2)/100.0")
                      .arg(table, column))
            .exec();
}

// Every partner's totals as the sums of its documents' and ledger rows' cents, and the debts
// on its documents run again from them.
void recountPartners()
{
    for (const PartnerAccount *account :
         {&PartnerAccount::supplier(), &PartnerAccount::customer()}) {
        Statement partners(
            *dbhouse->adoconn,
            QStringLiteral("select %1 from %2").arg(account->partnerKey, account->partnerTable));
        partners.exec();
        while (partners.next()) {
            const QString code = partners.text(0);
            PartnerBook::recomputeTotals(*account, code);
            PartnerBook::rechain(*account, code);
        }
    }
}

void upgrade(Connection &connection, Schema::Kind kind, int from)
{
    if (connection.dialect() == DbDialect::Sqlite)
        copySqliteDatabase(connection,
                           connection.params().databaseName + QStringLiteral(".v%1.bak").arg(from));
    Schema::bringTables(connection, kind);
    if (kind == Schema::Kind::Server) {
        Q_ASSERT(&connection == dbhouse->adoconn);
        storeCents(connection);
        recountPartners();
    }
    Schema::recordVersion(connection);
}

} // namespace

QString waitingText()
{
    return QStringLiteral("数据库正在升级，请稍候…");
}

QString bring(Connection &connection, Schema::Kind kind,
              const std::function<void(const QString &)> &tell)
{
    std::optional<int> found;
    try {
        found = Schema::storedVersion(connection);
        if (found == Schema::CurrentVersion)
            return {};
        if (!found || *found > Schema::CurrentVersion)
            return refusal(found);
        Transaction transaction(connection);
        if (connection.dialect() == DbDialect::Postgres)
            takeLock(connection, tell);
        // Another workstation may have done it while this one waited.
        found = Schema::storedVersion(connection);
        if (found != Schema::CurrentVersion) {
            if (!found || *found > Schema::CurrentVersion)
                return refusal(found);
            if (tell)
                tell(waitingText());
            upgrade(connection, kind, *found);
        }
        transaction.commit();
    } catch (const DbError &error) {
        if (!found)
            return QStringLiteral("数据库的版本不能读出：\n") + error.headline();
        // The workstations' role of a server set up by the set-up command may not make tables.
        const QString advice =
            error.code() == QLatin1String("42501")
                ? QStringLiteral(
                      "\n请在服务器上再运行一次 scripts/setup-server，由数据库的所有者升级。")
                : QString();
        return QStringLiteral("数据库从版本%1升级到版本%2没有成功，数据库未作任何改动：\n%3%4")
            .arg(*found)
            .arg(Schema::CurrentVersion)
            .arg(error.headline(), advice);
    }
    return {};
}

} // namespace DatabaseUpgrade
