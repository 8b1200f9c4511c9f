#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// A statement or connection failure. Carries the database's own reason, never connection
// details, so it can be shown to the operator as it stands.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &reason, bool connectionLost = false,
                     const QString &code = QString())
        : std::runtime_error(reason.toStdString()), m_reason(reason),
          m_connectionLost(connectionLost), m_code(code)
    {}

    // A write that reached no row: another workstation deleted the row or changed its key.
    static DbError staleRecord() { return DbError(QStringLiteral("记录已被其他用户修改或删除")); }
    // A statement that must change a row changed none: `what` (the row, in the operator's words)
    // is missing, or something in the database kept it from changing. The transaction stops, and
    // nothing of it is stored.
    static DbError unchanged(const QString &what)
    {
        return DbError(QStringLiteral("%1没有找到或未能更新，本次没有改动任何数据。").arg(what));
    }
    // What a transaction read before taking its locks changed before it held them: a conflict,
    // so that the transaction starts again and reads it under the locks.
    static DbError movedMeanwhile()
    {
        return DbError(QStringLiteral("记录已被其他用户修改，请重试"), false,
                       QStringLiteral("40001"));
    }

    QString reason() const { return m_reason; }
    // The line for the operator: the first line, without PostgreSQL's severity word
    // ("ERROR:  ", "错误:  "); the lines after it (DETAIL, HINT, CONTEXT) are for the log.
    QString headline() const
    {
        const QString first = m_reason.section(QLatin1Char('\n'), 0, 0);
        const qsizetype colon = first.indexOf(QStringLiteral(":  "));
        const bool severity = colon > 0 && colon <= 16 && !first.left(colon).contains(u' ');
        return severity ? first.mid(colon + 3) : first;
    }
    bool connectionLost() const { return m_connectionLost; }
    // The connection was lost where a change may have been committed without the program
    // hearing it: during a commit, or a statement that writes on its own, outside a transaction.
    // A connection lost anywhere else leaves nothing stored.
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    void setOutcomeUnknown() { m_outcomeUnknown = m_connectionLost; }
    // The database's own error code: the SQLSTATE of PostgreSQL, the result code of SQLite.
    QString code() const { return m_code; }
    // The statement lost a race with another connection (deadlock, serialization failure,
    // busy file, a unique key taken meanwhile): the whole transaction may run again.
    bool isConflict() const
    {
        static const QStringList codes{QStringLiteral("40001"), QStringLiteral("40P01"),
                                       QStringLiteral("23505")};
        return isBusy() || codes.contains(m_code);
    }
    // SQLite's file was held by another connection past the bound (its result codes 5, 6 and
    // 517): trying again later may succeed.
    bool isBusy() const
    {
        static const QStringList codes{QStringLiteral("5"), QStringLiteral("6"),
                                       QStringLiteral("517")};
        return codes.contains(m_code);
    }
    // The statement waited for a lock longer than the connection's bound (PostgreSQL's
    // lock_timeout): another session holds it, perhaps one whose workstation is gone.
    bool isLockTimeout() const { return m_code == QLatin1String("55P03"); }

private:
    QString m_reason;
    bool m_connectionLost;
    bool m_outcomeUnknown = false;
    QString m_code;
};
