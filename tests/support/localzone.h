#pragma once

#include <QByteArray>

// Sets the process's time zone (the workstation's) for the lifetime of the object, e.g.
// "Asia/Shanghai", and puts the previous one back afterwards.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray &zone);
    ~LocalZone();
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    QByteArray m_saved;
};
