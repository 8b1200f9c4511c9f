/*
 * Sets up and tears down the program's run-time state for one test: the settings file, scripted
 * prompts, an error handler that checks errors against expectations, the global settings and data
 * module, and the local and optional server connections. The destructor leaves the globals null
 * and the hooks unset. The test's own server statements go through one kept connection, which
 * serverRun replaces when it has been lost.
 */
#include "programfixture.h"

#include "sql.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "platform/db/dberror.h"
#include "platform/os/os.h"
#include "platform/ui/guard.h"

#include <QFile>
#include <QTest>
#include <stdexcept>

ProgramFixture::ProgramFixture(bool connectServer, const QString &extraSettings,
                               const QString &characterType)
    : m_database(std::make_unique<TestDatabase>(characterType))
{
    // If the file cannot be opened, the fixture stops here, before any global is set.
    QFile ini(settingsFile());
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the settings file");
    // The first line of a key counts: the extra lines take the place of the database's.
    ini.write(("[Judge]\n" + extraSettings + m_database->settingsLines()).toUtf8());
    ini.close();

    Prompt::setScript(&script);
    // Each error is first kept in errors. One expectation of the same text is then used up; if
    // there is none, the running test fails.
    Guard::setHandler([this](const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        errors << text;
        if (!m_expected.removeOne(text))
            QTest::qFail(qPrintable(QStringLiteral("unexpected error: ") + text), __FILE__,
                         __LINE__);
    });
    GlobalSettings = new TGlobal;
    dbhouse = new Tdbhouse;
    dbhouse->adobd->setParams(Tdbhouse::LocalParams());
    if (!dbhouse->adobd->open())
        throw std::runtime_error(dbhouse->adobd->lastError().toStdString());
    if (connectServer) {
        dbhouse->adoconn->setParams(Tdbhouse::ServerParams(GlobalSettings->str_server));
        if (!dbhouse->adoconn->open())
            throw std::runtime_error(dbhouse->adoconn->lastError().toStdString());
    }
}

ProgramFixture::~ProgramFixture()
{
    delete dbhouse;
    dbhouse = nullptr;
    delete GlobalSettings;
    GlobalSettings = nullptr;
    Prompt::setScript(nullptr);
    Guard::setHandler(nullptr);
}

QString ProgramFixture::settingsFile() const
{
    return Os::programFolder() + Os::programName() + QStringLiteral(".ini");
}

void ProgramFixture::serverExec(const QString &sql, const QVariantHash &params)
{
    serverRun(sql, params, false);
}

QVariant ProgramFixture::serverValue(const QString &sql, const QVariantHash &params)
{
    return serverRun(sql, params, true);
}

// A DbError other than a lost connection passes to the caller. After a lost connection, or when
// there is no connection yet, a fresh one is opened and the statement runs once more on it.
QVariant ProgramFixture::serverRun(const QString &sql, const QVariantHash &params, bool select)
{
    const auto run = [&] {
        if (select)
            return selectValue(*m_server, sql, params);
        execSql(*m_server, sql, params);
        return QVariant();
    };
    // The connection kept from an earlier statement may have been ended since, by a test that
    // ends the server's sessions: the statement then runs on a new one.
    if (m_server) {
        try {
            return run();
        } catch (const DbError &error) {
            if (!error.connectionLost())
                throw;
        }
    }
    m_server = m_database->openServer();
    return run();
}
