#pragma once

#include "codekey.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct pg_conn;
struct sqlite3;
class PreparedStatements;

// Every place where the two databases are told apart (search for DbDialect::, for the driver's
// handles, sqliteHandle() / pgHandle() and sqliteDb() / pgDb(), or for the driver's name,
// QSQLITE / QPSQL); those outside platform/db name their file:
// - which one, and where: the setting str_dbdriver (core/Global.cpp, QSQLITE unless set), made
//   into ConnectionParams by core/dbware.cpp ServerParams (a file for SQLite; host, port and
//   user for PostgreSQL);
// - logging in (operators/login.cpp): BitBtn1Click refuses a driver other than the two, and
//   authenticationAdvice adds what to do to a refusal by PostgreSQL's authentication;
// - column types, identity keys, case-blind text, boolean literals and sequences: the schema's
//   tokens (schema/schema.cpp tokens(); the .sql files write ID, T, I, F, DT, B, BLOB, TRUE,
//   FALSE, SEQUENCE); len() as a function the PostgreSQL schema creates (statements()); the
//   work file's page size, set on SQLite only (create());
// - opening: a SQLite file must exist and is checked whole, a busy one told by its result code
//   (lastErrorCode()), a PostgreSQL server is given its host, port and user; the busy and
//   connect time-outs, keepalives, the bounds on bytes left unacknowledged and the lock and
//   idle bounds (connection.cpp open(), prepareSqlite, preparePostgres);
// - the server's clock some days back (Connection::serverTimeSql);
// - len() as a function of the SQLite connection (connection.cpp prepareSqlite);
// - money in whole cents, cents(x) and the sum of amounts stored in whole cents, sumcents(x),
//   each hundredfold rounded half away from zero, and the exact sum of numbers as their decimals
//   read, sumdecimal(x): functions of the SQLite connection (prepareSqlite), spelt out for
//   PostgreSQL to work alike (preparedstatements.cpp postgresText);
// - a sequence's next number: nextval() on PostgreSQL, a row of a table on SQLite (sequence.cpp);
// - parameter forms: ":name" kept for SQLite, numbered "$1" for PostgreSQL
//   (preparedstatements.cpp postgresText); values in each one's form, dates and booleans
//   included (parametervalues.cpp, Connection::toDb);
// - statements prepared on each driver's handle (preparedstatements.cpp), and the rows read
//   from it by one of two readers (rowsource.cpp): SqliteRowSource takes SQLite's typed values
//   (date-times from their stored text), PgRowSource parses libpq's text by the column's type;
//   a statement sent ahead and batches sent without waiting exist on PostgreSQL only
//   (RowSource::send, runBatch, runBatches), SQLite runs them as it is asked;
// - texts bound as one parameter and read as a table: a JSON array read by
//   json_array_elements_text or json_each, its values made the text columns' type
//   (sqltext.cpp textTable, for the line import's purchase prices, documents/lineimport.cpp);
// - goods' stock rows locked in code order by `select ... for update` on PostgreSQL only,
//   SQLite's write transaction holding them all (core/stockrow.cpp lockAndMove);
// - the category a save files a row under, held against its delete by `select ... for share`
//   on PostgreSQL only, SQLite's write transaction holding it (core/treeutils.cpp
//   holdCategory);
// - whether two goods or partner codes are one, and the order codes are locked in: as the
//   case-blind text columns compare them, the ASCII letters only on SQLite, on PostgreSQL as the
//   server lists its database's folding when the session opens, a database that folds otherwise
//   than letter by letter refused (serverfolding.cpp; codekey.cpp CodeKey::of, with which
//   core/stockrow.cpp, core/partnerbook.cpp, finance/ledgerbook.cpp and documents/docsave.cpp
//   decide);
// - null order (PostgreSQL sorts nulls last, SQLite first) and the first page of an ordered
//   statement: dataset.cpp, pageConditions() and openPage();
// - rows read as they are asked for: SQLite steps its statement row by row; PostgreSQL streams a
//   select read at once in single-row mode and keeps a whole result for one read as it is shown
//   (rowsource.cpp, PgRowSource's constructor and receive());
// - the write lock taken at a transaction's start on SQLite: connection.cpp Transaction; how
//   long a statement waits for another connection's lock on the file (Connection::setLockWait,
//   SQLite only);
// - which errors mean a lost race, so that the transaction runs again (dberror.h isConflict():
//   SQLSTATE 40001, 40P01 and 23505; SQLite's busy file, isBusy(): 5, 6 and 517), a lock
//   waited for past its bound (isLockTimeout(), PostgreSQL's 55P03 only) and a lost connection
//   (set where each reader throws, rowsource.cpp), with whether what it cut off may be stored
//   (outcomeUnknown(): Transaction::commit, rowsource.cpp commitsAlone);
// - whether a connection is still alive (Connection::isAlive), and whether the server ended an
//   idle session (Connection::sessionEnded, PostgreSQL only);
// - creating a database (tools/initdb/main.cpp main()): a SQLite file must not exist yet and is
//   made readable by its owner only, a PostgreSQL database must be empty and the role given
//   --grant must exist (grantTables() runs on PostgreSQL only);
// - a database's version and its tables brought to this version (schema/schemaversion.cpp):
//   whether a table exists (hasTable(): sqlite_master or information_schema) and which columns
//   it lacks (missingColumns(): pragma_table_info or information_schema), whether the role may
//   make tables (mayBringTables(): the right to create in the schema, PostgreSQL only), and the
//   tables of a SQLite file declared anew (bringTables(); PostgreSQL's need no change);
// - the upgrade (core/databaseupgrade.cpp): a SQLite file copied aside first, which amounts have
//   no cents (uncountable(): SQLite's text values too), the upgrade's lock tried without waiting,
//   an advisory lock on PostgreSQL and on SQLite a lock on a file beside it, which others test
//   to tell an upgrade that keeps them out of the file from a busy file (lockFile(), open()),
//   then the file's write lock (tryLock()), a refusal by PostgreSQL's SQLSTATE 42501 (no
//   right) told with the set-up command's advice (adviceFor()), a connection that PostgreSQL ended opened again and the version read anew
//   (bring()), and what the operator is told it upgraded (report()).
enum class DbDialect { Sqlite, Postgres };

struct ConnectionParams
{
    QString driver = QStringLiteral("QSQLITE"); // "QSQLITE" or "QPSQL"
    QString databaseName;                       // the file for SQLite
    QString host;
    int port = 5432;
    QString user;
    bool mustExist = true; // SQLite: a missing file is an error, never created
    int cacheKiB = 0;      // SQLite: the most its page cache holds; 0 for the library's own
    // PostgreSQL: how long each lock is waited for before the statement is refused (a statement
    // that queues for two locks may wait twice that), and how long the server lets a session sit
    // idle inside a transaction before it ends the session and rolls the transaction back (so a
    // workstation that dies mid-save frees its locks).
    int lockTimeoutMs = 30000;
    int idleInTransactionMs = 60000;
    // PostgreSQL: the server's keepalives on this session's socket, in seconds. A workstation
    // that dies while the server waits for the rest of a statement leaves the session active,
    // never idle: only these end it, within idle + interval * count, and the same bound on bytes
    // the server sent and the workstation never acknowledged.
    int serverKeepaliveIdleS = 60;
    int serverKeepaliveIntervalS = 10;
    int serverKeepaliveCount = 6;
};

// One database connection, to either database. The differences that belong to a connection are
// settled here (opening, len(), parameter values with dates and booleans, the write lock); the
// others at the places listed above, so that the program's SQL is written once for both.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    void setParams(const ConnectionParams &params);
    const ConnectionParams &params() const { return m_params; }

    bool open();
    void close();
    bool reconnect();
    bool isConnected() const;
    // Opens the connection again when it is known to be broken: left closed by an open or a
    // reopen that failed, or its session ended by the server, as what the server last sent
    // tells without asking it anything. Never one closed on purpose, and never inside a
    // transaction, whose work a new session would not hold. False while it is not open.
    bool reopenIfBroken();
    QString lastError() const { return m_lastError; }
    // The database's code for that error, as DbError::code() gives it (SQLite's result code for
    // a file that could not be read); empty when it has none.
    QString lastErrorCode() const { return m_lastErrorCode; }

    DbDialect dialect() const;
    // How the database folds the letters of the codes it compares, known once it is open.
    const CodeKey::Folding &codeFolding() const { return m_folding; }
    // An expression for the server's clock `days` back, comparable with the date-times stored
    // from current_timestamp: the workstations' clocks may be set wrong, the server's is one.
    QString serverTimeSql(int days) const;
    QSqlDatabase database() const;

    // True while the connection is usable, as the driver's own state tells: used after a failed
    // statement to tell a lost connection from a refused statement. Asks the server nothing, so
    // it holds also inside a transaction that a refused statement has aborted.
    bool isAlive() const;

    // The driver's own handles, for reading and writing without the driver's costs per value;
    // null for the other database or while closed.
    sqlite3 *sqliteHandle() const;
    pg_conn *pgHandle() const;

    bool inTransaction() const { return m_transactionDepth > 0; }

    // How long a statement on SQLite waits for another connection's lock on the file: the
    // connection's bound of a few seconds, or not at all. PostgreSQL's bounds are the server
    // session's and stay as they are.
    enum class LockWait { Bounded, None };
    void setLockWait(LockWait wait);

    // The statements prepared on this connection, reused by their SQL text.
    PreparedStatements &statements() { return *m_statements; }

    // A parameter value as this database expects it to be bound.
    QVariant toDb(const QVariant &value) const;

    // Called with each statement's text just before it runs, so that a test can place another
    // workstation's work at a chosen point of a transaction. Empty: none.
    void setStatementObserver(std::function<void(const QString &sql)> observer)
    {
        m_observer = std::move(observer);
    }
    void observe(const QString &sql) const
    {
        if (m_observer)
            m_observer(sql);
    }

signals:
    void aboutToClose();

private:
    friend class Transaction;
    bool prepareSqlite(QSqlDatabase &db);
    bool preparePostgres(QSqlDatabase &db);
    bool checkSqliteFile(sqlite3 *db);
    bool sessionEnded() const;

    ConnectionParams m_params;
    QString m_name;
    QString m_lastError;
    QString m_lastErrorCode;
    int m_transactionDepth = 0;
    bool m_meantOpen = false; // opened, or tried to be, and not closed since
    std::unique_ptr<PreparedStatements> m_statements;
    CodeKey::Folding m_folding;
    std::function<void(const QString &)> m_observer;
};

// Runs a block of statements as one transaction: rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};
