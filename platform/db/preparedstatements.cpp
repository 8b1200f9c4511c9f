#include "preparedstatements.h"

#include "connection.h"
#include "dberror.h"

#include <algorithm>
#include <iterator>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Windows build their statements from a few fixed pieces, so a few hundred texts cover a run;
// past that the cache starts again rather than grow without end.
constexpr qsizetype MaxStatements = 256;

// Walks the text from `from` on, passing each position outside quotes to `at`, which returns
// where to go on from (past what it took), or -1 to stop.
template <class At> void outsideQuotes(const QString &sql, qsizetype from, At at)
{
    QChar quote;
    for (qsizetype i = from; i < sql.size();) {
        const QChar ch = sql.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            ++i;
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
            ++i;
        } else {
            i = at(i);
            if (i < 0)
                return;
        }
    }
}

// Each ":name" of the text outside quotes (not "::", a cast), from its colon to its end.
template <class Placeholder> void forEachPlaceholder(const QString &sql, Placeholder placeholder)
{
    outsideQuotes(sql, 0, [&](qsizetype i) {
        const bool starts = sql.at(i) == u':' && i + 1 < sql.size() &&
                            (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_') &&
                            (i == 0 || sql.at(i - 1) != u':');
        if (!starts)
            return i + 1;
        qsizetype end = i + 1;
        while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
            ++end;
        placeholder(i, end);
        return end;
    });
}

// The end of the parenthesis opened before `from`, quotes skipped; -1 when it is never closed.
qsizetype closingParen(const QString &sql, qsizetype from)
{
    int depth = 1;
    qsizetype found = -1;
    outsideQuotes(sql, from, [&](qsizetype i) -> qsizetype {
        if (sql.at(i) == u'(')
            ++depth;
        else if (sql.at(i) == u')' && --depth == 0)
            found = i;
        return found < 0 ? i + 1 : -1;
    });
    return found;
}

// The money and sum functions as PostgreSQL works them out; SQLite has them registered on the
// connection. cents(x): x as a float, its 15 significant digits as a numeric, rounded half away
// from zero, as Money::cents() does. sumcents(x): the sum of the hundredfolds x*100, each
// rounded half away from zero as SQLite's llround() rounds the same float (a cast would round
// halves to even). x*200 is exactly twice it, and less its whole part exactly that whole part
// plus twice the fraction, whose whole part is 1 from a half on: exact for every float, and no
// numeric is made. sumdecimal(x): the sum of each x's 15 significant digits as a numeric, exact.
struct Spelling
{
    QString name;
    QString form;
};

const Spelling Spellings[] = {
    {QStringLiteral("cents("),
     QStringLiteral(
         "cast(round(cast(cast((%1) as double precision) as numeric),2)*100 as bigint)")},
    {QStringLiteral("sumcents("),
     QStringLiteral("sum(cast(trunc(cast((%1) as double precision)*200-trunc(cast((%1) as "
                    "double precision)*100)) as bigint))")},
    {QStringLiteral("sumdecimal("),
     QStringLiteral("sum(cast(cast((%1) as double precision) as numeric))")}};

QString spellMoney(const QString &sql)
{
    QString out;
    qsizetype copied = 0;
    outsideQuotes(sql, 0, [&](qsizetype i) -> qsizetype {
        if (i > 0 &&
            (sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == u'_' || sql.at(i - 1) == u'.'))
            return i + 1;
        const auto spelling = std::find_if(
            std::begin(Spellings), std::end(Spellings), [&](const Spelling &candidate) {
                return QStringView(sql).sliced(i).startsWith(candidate.name, Qt::CaseInsensitive);
            });
        if (spelling == std::end(Spellings))
            return i + 1;
        const qsizetype from = i + spelling->name.size();
        const qsizetype end = closingParen(sql, from);
        if (end < 0)
            return -1;
        out += QStringView(sql).sliced(copied, i - copied);
        out += spelling->form.arg(spellMoney(sql.mid(from, end - from)));
        copied = end + 1;
        return end + 1;
    });
    if (copied == 0)
        return sql;
    out += QStringView(sql).sliced(copied);
    return out;
}

// The position of the name among those met before, added when it is new.
qsizetype positionOf(QStringList *order, const QString &name)
{
    const qsizetype index = order->indexOf(name);
    if (index >= 0)
        return index;
    order->append(name);
    return order->size() - 1;
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3_stmt *handle)
    : statement(handle), values(DbDialect::Sqlite)
{}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement);
}

PgStatement::PgStatement() : values(DbDialect::Postgres) {}

void PreparedStatements::attach(sqlite3 *sqliteDb, pg_conn *pgDb)
{
    m_sqliteDb = sqliteDb;
    m_pgDb = pgDb;
}

std::shared_ptr<SqliteStatement> PreparedStatements::sqlite(const QString &sql)
{
    // A statement still being stepped (a result being read) is not shared: another copy is
    // prepared for this run.
    for (const Recent &recent : m_recent)
        if (recent.statement && recent.sql == sql && recent.statement->use_count() == 1)
            return *recent.statement;
    sqlite3 *db = m_sqliteDb;
    auto found = m_sqlite.constFind(sql);
    if (found != m_sqlite.cend() && found.value().use_count() == 1) {
        m_recent[m_nextRecent++ % m_recent.size()] = {sql, &found.value()};
        return found.value();
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *handle = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &handle, &tail) != SQLITE_OK) {
        sqlite3_finalize(handle);
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    if (!handle)
        throw DbError(QStringLiteral("没有语句"));
    if (!QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().isEmpty()) {
        sqlite3_finalize(handle);
        throw DbError(QStringLiteral("一次只能执行一条语句"));
    }
    auto statement = std::make_shared<SqliteStatement>(handle);
    // Named once here: asking SQLite for a parameter's name walks all names before it.
    for (int i = 1, count = sqlite3_bind_parameter_count(handle); i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(handle, i);
        statement->parameters << (name ? QString::fromUtf8(name + 1) : QString());
    }
    if (found == m_sqlite.cend()) {
        forgetRecent();
        if (m_sqlite.size() >= MaxStatements)
            m_sqlite.clear();
        m_sqlite.insert(sql, statement);
    }
    return statement;
}

PgStatement &PreparedStatements::pg(const QString &sql)
{
    auto found = m_pg.find(sql);
    if (found != m_pg.end())
        return found.value();
    if (m_pg.size() >= MaxStatements)
        letGo();
    pg_conn *db = m_pgDb;
    PgStatement statement;
    const QByteArray text = postgresText(sql, &statement.parameters).toUtf8();
    statement.name = "q" + QByteArray::number(++m_named);
    PGresult *result = PQprepare(db, statement.name.constData(), text.constData(),
                                 static_cast<int>(statement.parameters.size()), nullptr);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString reason = QString::fromUtf8(ok ? "" : PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!ok)
        throw DbError(reason.isEmpty() ? QString::fromUtf8(PQerrorMessage(db)).trimmed() : reason,
                      PQstatus(db) != CONNECTION_OK);
    return m_pg.insert(sql, statement).value();
}

void PreparedStatements::makeRoomFor(const QStringList &sqls)
{
    QStringList unprepared;
    for (const QString &sql : sqls)
        if (!m_pg.contains(sql) && !unprepared.contains(sql))
            unprepared << sql;
    if (m_pg.size() + unprepared.size() > MaxStatements)
        letGo();
}

void PreparedStatements::letGo()
{
    // Only this cache's own statements go, in one round trip; the driver keeps others on the
    // same session. Names are never reused, so a failure only leaves statements unused.
    QByteArray deallocate;
    for (const PgStatement &statement : std::as_const(m_pg))
        deallocate += "deallocate " + statement.name + ";";
    m_pg.clear();
    PQclear(PQexec(m_pgDb, deallocate.constData()));
}

void PreparedStatements::clear()
{
    forgetRecent();
    m_sqlite.clear();
    m_pg.clear();
    m_named = 0;
    m_sqliteDb = nullptr;
    m_pgDb = nullptr;
}

QString PreparedStatements::postgresText(const QString &text, QStringList *order)
{
    const QString sql = spellMoney(text);
    QString out;
    out.reserve(sql.size());
    qsizetype copied = 0;
    forEachPlaceholder(sql, [&](qsizetype from, qsizetype end) {
        out += QStringView(sql).sliced(copied, from - copied);
        out += QLatin1Char('$') +
               QString::number(positionOf(order, sql.mid(from + 1, end - from - 1)) + 1);
        copied = end;
    });
    out += QStringView(sql).sliced(copied);
    return out;
}

void PreparedStatements::placeholderNames(const QString &sql, QStringList *order)
{
    forEachPlaceholder(sql, [&](qsizetype from, qsizetype end) {
        positionOf(order, sql.mid(from + 1, end - from - 1));
    });
}
