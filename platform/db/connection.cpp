#include "connection.h"

#include "dberror.h"
#include "preparedstatements.h"
#include "serverfolding.h"
#include "valuetext.h"

#include "platform/text/decimalsum.h"
#include "platform/text/money.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <libpq-fe.h>
#include <new>
#include <poll.h>
#include <sqlite3.h>

namespace {

QAtomicInt connectionCounter;

// How long a SQLite statement waits for another connection's lock before it is refused.
constexpr int SqliteBusyMs = 5000;

// SQL Server's len(): characters without the trailing blanks.
void sqliteLen(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    QString value = QString::fromUtf8(text ? text : "");
    int end = value.size();
    while (end > 0 && value.at(end - 1) == QLatin1Char(' '))
        --end;
    sqlite3_result_int(context, static_cast<int>(value.left(end).toUcs4().size()));
}

void sqliteCents(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, Money::cents(sqlite3_value_double(argv[0])));
}

// sumcents(x): each hundredfold rounded half away from zero, as PostgreSQL's spelling rounds
// the same float. An amount stored in whole cents lies within far less than a cent of its
// cents, so they come exactly, and they add without a residue. Like SQLite's sum(), null over
// no rows and an error past 64 bits rather than a wrong sum; PostgreSQL's sum of the bigints
// goes on past them in numeric.
void sqliteSumCentsStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto *sum = static_cast<qint64 *>(sqlite3_aggregate_context(context, sizeof(qint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const double hundredfold = sqlite3_value_double(argv[0]) * 100;
    if (!(std::fabs(hundredfold) < 9e18) ||
        __builtin_add_overflow(*sum, std::llround(hundredfold), sum))
        sqlite3_result_error(context, "integer overflow", -1);
}

void sqliteSumCentsFinal(sqlite3_context *context)
{
    if (const auto *sum = static_cast<qint64 *>(sqlite3_aggregate_context(context, 0)))
        sqlite3_result_int64(context, *sum);
    else
        sqlite3_result_null(context);
}

// sumdecimal(x): the sum of the values as their decimals read, exactly, as PostgreSQL's spelling
// adds them as numerics, so that no order of the rows changes it. Like sum(), null over no rows.
void sqliteSumDecimalStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto **sum =
        static_cast<DecimalSum **>(sqlite3_aggregate_context(context, sizeof(DecimalSum *)));
    if (sum && !*sum)
        *sum = new (std::nothrow) DecimalSum;
    if (!sum || !*sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    (*sum)->add(sqlite3_value_double(argv[0]));
}

void sqliteSumDecimalFinal(sqlite3_context *context)
{
    auto **sum = static_cast<DecimalSum **>(sqlite3_aggregate_context(context, 0));
    if (!sum || !*sum) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, (*sum)->value());
    delete *sum;
    *sum = nullptr;
}

// Qt names the handle's type after the typedef or after the struct, as its version has it.
template <class Handle>
Handle *driverHandle(const QSqlDatabase &db, const char *typeName, const char *structName)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), typeName) != 0 && qstrcmp(handle.typeName(), structName) != 0))
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

// One number that a statement gives; -1 when it fails.
qint64 sqliteNumber(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        n = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return n;
}

} // namespace

Connection::Connection(QObject *parent)
    : QObject(parent),
      m_name(QStringLiteral("quorin-%1").arg(connectionCounter.fetchAndAddRelaxed(1))),
      m_statements(std::make_unique<PreparedStatements>())
{}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::setParams(const ConnectionParams &params)
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_params = params;
}

DbDialect Connection::dialect() const
{
    return m_params.driver == QLatin1String("QPSQL") ? DbDialect::Postgres : DbDialect::Sqlite;
}

QString Connection::serverTimeSql(int days) const
{
    if (dialect() == DbDialect::Postgres)
        return QStringLiteral("(localtimestamp - interval '%1 days')").arg(days);
    return QStringLiteral("datetime('now','-%1 days')").arg(days);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::open()
{
    m_meantOpen = true;
    m_lastError.clear();
    m_lastErrorCode.clear();
    if (isConnected())
        return true;
    if (dialect() == DbDialect::Sqlite && m_params.mustExist &&
        !QFileInfo(m_params.databaseName).isFile()) {
        m_lastError = QStringLiteral("数据库文件不存在：%1").arg(m_params.databaseName);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(m_params.driver, m_name);
    db.setDatabaseName(m_params.databaseName);
    if (dialect() == DbDialect::Postgres) {
        db.setHostName(m_params.host);
        db.setPort(m_params.port);
        db.setUserName(m_params.user);
        // Keepalives, and a bound on bytes sent that stay unacknowledged, tell a dead server or a
        // broken line from a slow answer within a minute or two, instead of the system's hours.
        db.setConnectOptions(QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=30;"
                                            "keepalives_interval=10;keepalives_count=6;"
                                            "tcp_user_timeout=90000"));
    } else {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyMs));
        m_folding = CodeKey::Folding::asciiOnly();
    }
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    // Statements run on the driver's own handle, kept while the connection is open: asking
    // the driver for it costs more than a short statement.
    m_statements->clear();
    if (dialect() == DbDialect::Sqlite)
        m_statements->attach(driverHandle<sqlite3>(db, "sqlite3*", "sqlite3*"), nullptr);
    else
        m_statements->attach(nullptr, driverHandle<pg_conn>(db, "PGconn*", "pg_conn*"));
    if (!m_statements->isAttached())
        m_lastError = QStringLiteral("数据库驱动没有提供连接句柄");
    if (!m_statements->isAttached() || (dialect() == DbDialect::Sqlite && !prepareSqlite(db)) ||
        (dialect() == DbDialect::Postgres && !preparePostgres(db))) {
        m_statements->clear();
        db.close();
        return false;
    }
    m_transactionDepth = 0;
    return true;
}

bool Connection::prepareSqlite(QSqlDatabase &db)
{
    sqlite3 *sqlite = sqliteHandle();
    if (!checkSqliteFile(sqlite))
        return false;
    if (sqlite3_create_function(sqlite, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                sqliteLen, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(sqlite, "cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                sqliteCents, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(sqlite, "sumcents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                nullptr, sqliteSumCentsStep, sqliteSumCentsFinal) != SQLITE_OK ||
        sqlite3_create_function(sqlite, "sumdecimal", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                nullptr, nullptr, sqliteSumDecimalStep,
                                sqliteSumDecimalFinal) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(sqlite));
        return false;
    }
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("pragma foreign_keys=off"));
    if (m_params.cacheKiB > 0)
        pragma.exec(QStringLiteral("pragma cache_size=-%1").arg(m_params.cacheKiB));
    return true;
}

bool Connection::preparePostgres(QSqlDatabase &db)
{
    // Set by the session itself, so that they hold wherever the server runs and however its
    // roles are set up; sent with the question how the database compares codes, as one.
    const int keepaliveBoundS = m_params.serverKeepaliveIdleS +
                                m_params.serverKeepaliveIntervalS * m_params.serverKeepaliveCount;
    QStringList settings;
    for (const auto &[setting, value] :
         {std::pair{"lock_timeout", m_params.lockTimeoutMs},
          std::pair{"idle_in_transaction_session_timeout", m_params.idleInTransactionMs},
          std::pair{"tcp_keepalives_idle", m_params.serverKeepaliveIdleS},
          std::pair{"tcp_keepalives_interval", m_params.serverKeepaliveIntervalS},
          std::pair{"tcp_keepalives_count", m_params.serverKeepaliveCount},
          // Keepalives wait while bytes sent are unacknowledged: a workstation that vanished in
          // the middle of a statement's answer is given up within the same bound.
          std::pair{"tcp_user_timeout", keepaliveBoundS * 1000}})
        settings
            << QStringLiteral("set_config('%1','%2',false)").arg(QLatin1String(setting)).arg(value);
    QSqlQuery session(db);
    if (!session.exec(
            QStringLiteral("select %1,%2 from pg_database d where "
                           "d.datname=current_database()")
                .arg(settings.join(QLatin1Char(',')), ServerFolding::characterColumns())) ||
        !session.next()) {
        m_lastError = session.lastError().text();
        return false;
    }
    const int at = int(settings.size());
    const ServerFolding::Character character{
        session.value(at).toString(),     session.value(at + 1).toString(),
        session.value(at + 2).toString(), session.value(at + 3).toString(),
        session.value(at + 4).toString(), session.value(at + 5).toString()};
    session.finish();
    return ServerFolding::learn(db, QStringLiteral("%1:%2").arg(m_params.host).arg(m_params.port),
                                character, m_folding, m_lastError);
}

bool Connection::checkSqliteFile(sqlite3 *db)
{
    // A damaged file opens without complaint and fails only at its first use, so its schema is
    // read now, and its length is held against what its header says.
    const qint64 tables = sqliteNumber(db, "select count(*) from sqlite_master");
    if (tables < 0) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(db));
        m_lastErrorCode = QString::number(sqlite3_extended_errcode(db));
        return false;
    }
    const QFileInfo file(m_params.databaseName);
    const bool walFile = QFileInfo::exists(m_params.databaseName + QStringLiteral("-wal"));
    const qint64 expected =
        sqliteNumber(db, "pragma page_count") * sqliteNumber(db, "pragma page_size");
    if ((tables == 0 && m_params.mustExist) ||
        (file.isFile() && !walFile && expected > file.size())) {
        m_lastError = QStringLiteral("数据库文件已损坏：%1").arg(m_params.databaseName);
        return false;
    }
    return true;
}

void Connection::close()
{
    m_meantOpen = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = database();
    if (db.isOpen())
        emit aboutToClose();
    m_statements->clear(); // SQLite closes only when no statement is left
    db.close();
    m_transactionDepth = 0;
}

bool Connection::reconnect()
{
    close();
    return open();
}

bool Connection::reopenIfBroken()
{
    if (inTransaction() || (isConnected() ? !sessionEnded() : !m_meantOpen))
        return isConnected();
    return reconnect();
}

// Lost as a statement found it, or ended by the server while idle. An idle session, no
// statement under way and no transaction open, is owed nothing: whatever waits to be read is
// the server ending it (restarted, or the session terminated) and closing it.
bool Connection::sessionEnded() const
{
    pg_conn *handle = pgHandle();
    if (!handle)
        return false;
    if (PQstatus(handle) != CONNECTION_OK)
        return true;
    pollfd socket{PQsocket(handle), POLLIN, 0};
    return PQtransactionStatus(handle) == PQTRANS_IDLE && poll(&socket, 1, 0) > 0;
}

bool Connection::isConnected() const
{
    return m_statements->isAttached();
}

bool Connection::isAlive() const
{
    if (sqliteHandle())
        return true;
    pg_conn *handle = pgHandle();
    return handle && PQstatus(handle) == CONNECTION_OK;
}

void Connection::setLockWait(LockWait wait)
{
    if (sqlite3 *handle = sqliteHandle())
        sqlite3_busy_timeout(handle, wait == LockWait::Bounded ? SqliteBusyMs : 0);
}

sqlite3 *Connection::sqliteHandle() const
{
    return m_statements->sqliteDb();
}

pg_conn *Connection::pgHandle() const
{
    return m_statements->pgDb();
}

QVariant Connection::toDb(const QVariant &value) const
{
    const int type = value.typeId();
    if (type == QMetaType::QString && value.toString().isNull())
        return QVariant(QString::fromLatin1(""));
    // An empty date box gives an invalid date, stored as no date.
    if ((type == QMetaType::QDateTime && !value.toDateTime().isValid()) ||
        (type == QMetaType::QDate && !value.toDate().isValid()))
        return QVariant();
    if (dialect() == DbDialect::Sqlite) {
        if (value.isNull())
            return value;
        if (type == QMetaType::QDateTime) {
            const QDateTime dateTime = value.toDateTime();
            return ValueText::storedDateTime(dateTime.date(), dateTime.time());
        }
        if (type == QMetaType::QDate)
            return ValueText::storedDateTime(value.toDate(), QTime(0, 0));
        if (type == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
    } else if (type == QMetaType::QDate && !value.isNull()) {
        return QDateTime(value.toDate(), QTime(0, 0));
    }
    return value;
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    if (m_connection.m_transactionDepth > 0) {
        ++m_connection.m_transactionDepth;
        return;
    }
    // A session that a previous statement found lost, or that the server ended meanwhile, is
    // replaced before the work starts rather than failing it.
    if (!m_connection.reopenIfBroken())
        throw DbError(QStringLiteral("数据库没有连接"), true);
    ++m_connection.m_transactionDepth;
    QSqlDatabase db = m_connection.database();
    // SQLite takes the write lock at the start: a transaction that read first and then
    // wanted to write would be refused at once, without waiting, when another connection
    // wrote meanwhile.
    QSqlError error;
    if (m_connection.dialect() == DbDialect::Sqlite) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("begin immediate")))
            error = begin.lastError();
    } else if (!db.transaction()) {
        error = db.lastError();
    }
    if (error.isValid()) {
        --m_connection.m_transactionDepth;
        m_done = true;
        throw DbError(error.text(), !m_connection.isAlive(), error.nativeErrorCode());
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    if (--m_connection.m_transactionDepth == 0 && m_connection.isConnected())
        m_connection.database().rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (--m_connection.m_transactionDepth > 0)
        return;
    QSqlDatabase db = m_connection.database();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        DbError failure(error.text(), !m_connection.isAlive(), error.nativeErrorCode());
        failure.setOutcomeUnknown();
        throw failure;
    }
}
