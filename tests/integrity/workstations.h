#pragma once

#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <stdexcept>

// Starting the workstation process (workstation.cpp) on a test's database: each workstation has
// a folder and a work file of its own, copied from the test's fresh one.
class Workstations
{
public:
    explicit Workstations(const TestDatabase &database) : m_database(database) {}

    // `mode`: "actions", "saveloop" or "tokens"; `workstation` names its folder, which a later
    // start of the same name finds again; `extra`: further key=value arguments; `variables`:
    // further variables of the process.
    void start(QProcess &process, const QString &mode, const QString &workstation,
               const QString &operatorId, const QString &name, quint32 seed,
               const QStringList &extra = {}, const QHash<QString, QString> &variables = {})
    {
        const QString home = workFolder(workstation);
        QDir().mkpath(home + QStringLiteral("/dat"));
        const QString local = workFile(workstation);
        if (!QFile::exists(local) && !QFile::copy(pristineLocal(), local))
            throw std::runtime_error("cannot copy the work file");
        const ConnectionParams server = m_database.serverParams();
        QStringList args{mode,
                         QStringLiteral("driver=") + server.driver,
                         QStringLiteral("database=") + server.databaseName,
                         QStringLiteral("host=") + server.host,
                         QStringLiteral("port=") + QString::number(server.port),
                         QStringLiteral("user=") + server.user,
                         QStringLiteral("local=") + local,
                         QStringLiteral("operator=") + operatorId,
                         QStringLiteral("name=") + name,
                         QStringLiteral("seed=") + QString::number(seed)};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORIN_HOME"), home);
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program(), args + extra);
        if (!process.waitForStarted())
            throw std::runtime_error("cannot start the workstation");
    }

    // A work file as the schema makes it, kept aside before any test writes the test's own.
    QString pristineLocal()
    {
        const QString copy = m_database.home() + QStringLiteral("djdb-pristine.db");
        if (!QFile::exists(copy) && !QFile::copy(m_database.localParams().databaseName, copy))
            throw std::runtime_error("cannot copy the work file");
        return copy;
    }

    QString workFolder(const QString &workstation) const
    {
        return m_database.home() + QStringLiteral("ws-") + workstation;
    }
    QString workFile(const QString &workstation) const
    {
        return workFolder(workstation) + QStringLiteral("/dat/djdb.db");
    }

    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/integrity_workstation");
    }

private:
    const TestDatabase &m_database;
};
