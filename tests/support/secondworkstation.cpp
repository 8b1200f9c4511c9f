/*
 * SecondWorkstation owns a data module with its own local file and the test's server, and lends it
 * to the global dbhouse only while act() runs. AtStatement hooks a connection's statement observer
 * to run work once, at a chosen statement.
 */
#include "secondworkstation.h"

#include "testdatabase.h"

#include "core/dbware.h"

#include <stdexcept>

SecondWorkstation::SecondWorkstation(const TestDatabase &database) : m_module(new Tdbhouse)
{
    m_module->adobd->setParams(database.newLocal(QStringLiteral("djdb-second.db")));
    m_module->adoconn->setParams(database.serverParams());
    if (!m_module->adobd->open() || !m_module->adoconn->open())
        throw std::runtime_error("the second workstation cannot connect");
}

SecondWorkstation::~SecondWorkstation()
{
    delete m_module;
}

void SecondWorkstation::act(const std::function<void()> &work)
{
    // The global is restored on both paths, so an exception from work leaves the first workstation
    // in place.
    Tdbhouse *const first = std::exchange(dbhouse, m_module);
    try {
        work();
    } catch (...) {
        dbhouse = first;
        throw;
    }
    dbhouse = first;
}

Connection &SecondWorkstation::server()
{
    return *m_module->adoconn;
}

AtStatement::AtStatement(Connection &connection, const QString &marker, int nth,
                         std::function<void()> work)
    : m_connection(connection)
{
    connection.setStatementObserver(
        [this, marker, nth, work = std::move(work), seen = 0](const QString &sql) mutable {
            if (m_reached || !sql.contains(marker) || ++seen < nth)
                return;
            m_reached = true;
            work();
        });
}

AtStatement::~AtStatement()
{
    m_connection.setStatementObserver(nullptr);
}
