#pragma once

#include <QString>
#include <stdexcept>

// A statement or connection failure. Carries the database's own reason, never connection
// details, so it can be shown to the operator as it stands.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &reason, bool connectionLost = false)
        : std::runtime_error(reason.toStdString()), m_reason(reason),
          m_connectionLost(connectionLost)
    {}

    // A write that reached no row: another workstation deleted the row or changed its key.
    static DbError staleRecord() { return DbError(QStringLiteral("记录已被其他用户修改或删除")); }

    QString reason() const { return m_reason; }
    bool connectionLost() const { return m_connectionLost; }

private:
    QString m_reason;
    bool m_connectionLost;
};
