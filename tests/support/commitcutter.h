#pragma once

#include <QString>
#include <atomic>
#include <thread>
#include <vector>

// A relay between the program and the PostgreSQL server. Once armed, it passes the next COMMIT
// on to the server, waits for the server's answer, and cuts the program's connection instead of
// passing the answer back: the transaction is stored, and the program cannot tell. Without
// `passCommit` it cuts the connection before the COMMIT reaches the server: nothing is stored.
// The program reaches it with SSL off (PGSSLMODE=disable), so that it can read the statements.
class CommitCutter
{
public:
    CommitCutter(const QString &serverHost, int serverPort, bool passCommit = true);
    ~CommitCutter();
    CommitCutter(const CommitCutter &) = delete;
    CommitCutter &operator=(const CommitCutter &) = delete;

    int port() const { return m_port; } // on 127.0.0.1
    void arm() { m_armed = true; }
    bool cut() const { return m_cut; } // the armed cut has happened

private:
    void accept();
    void relay(int client);

    QString m_serverHost;
    int m_serverPort;
    bool m_passCommit;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_relays;
};
