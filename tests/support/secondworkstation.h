#pragma once

#include <QString>
#include <functional>
#include <utility>

class Connection;
class TestDatabase;
class Tdbhouse;

// A second workstation in the test's process: a data module of its own, over the test's server
// database and a work file of its own. What runs inside act() runs there, on its connections.
class SecondWorkstation
{
public:
    explicit SecondWorkstation(const TestDatabase &database);
    ~SecondWorkstation();
    SecondWorkstation(const SecondWorkstation &) = delete;
    SecondWorkstation &operator=(const SecondWorkstation &) = delete;

    void act(const std::function<void()> &work);
    Connection &server();

private:
    Tdbhouse *m_module;
};

// Runs `work` once, just before the `nth` statement (from 1) of `connection` whose text holds
// `marker`: another workstation's action placed at that point of a transaction. Lasts as long
// as the object.
class AtStatement
{
public:
    AtStatement(Connection &connection, const QString &marker, int nth, std::function<void()> work);
    ~AtStatement();
    AtStatement(const AtStatement &) = delete;
    AtStatement &operator=(const AtStatement &) = delete;

    bool reached() const { return m_reached; }

private:
    Connection &m_connection;
    bool m_reached = false;
};
