#pragma once

#include "testdatabase.h"

#include "platform/ui/prompt.h"

#include <memory>

// The program's run-time state over a fresh test database: the settings file naming that
// database, the settings object, the data module, and scripted message boxes. Connects the
// local file and, when asked, the server as the login would. `extraSettings`: settings lines
// that come first, so that they stand over the test database's. `characterType`: as TestDatabase
// takes it.
class ProgramFixture
{
public:
    explicit ProgramFixture(bool connectServer = true, const QString &extraSettings = QString(),
                            const QString &characterType = QString());
    ~ProgramFixture();

    TestDatabase &database() { return *m_database; }
    Prompt::Script script;
    QStringList errors; // what reached the error handler of the actions, in order
    // An error that reaches the handler fails the running test unless the test expects it here
    // first; each expectation is used up by one error of that text.
    void expectError(const QString &text) { m_expected << text; }

    // Runs a statement on the server database through a connection of the fixture's own, kept
    // from one statement to the next.
    void serverExec(const QString &sql, const QVariantHash &params = {});
    QVariant serverValue(const QString &sql, const QVariantHash &params = {});
    QString settingsFile() const;

private:
    QVariant serverRun(const QString &sql, const QVariantHash &params, bool select);
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Connection> m_server; // ends before its database
    QStringList m_expected;
};
