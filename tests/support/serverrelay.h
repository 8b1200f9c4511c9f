#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A relay between the program and the PostgreSQL server, which the program reaches with SSL off
// (PGSSLMODE=disable), so that the relay can read the statements. It plays two faults:
// - A lost commit answer: once armed, it passes the next COMMIT on to the server, waits for the
//   server's answer, and cuts the program's connection instead of passing the answer back: the
//   transaction is stored, and the program cannot tell. Without `passCommit` it cuts the
//   connection before the COMMIT reaches the server: nothing is stored. Armed with a marker, it
//   does the same to the next message whose text holds the marker instead, such as a statement
//   that writes on its own.
// - A workstation that dies: kill() closes the program's side at once and leaves the server's
//   side open and silent, as a power cut or a pulled cable leaves it, until the server ends the
//   session.
// - A server that goes down and comes back: down() closes every session it relays on both
//   sides, and turns each new connection away, until up().
class Connection;

class ServerRelay
{
public:
    ServerRelay(const QString &serverHost, int serverPort, bool passCommit = true);
    ~ServerRelay();
    ServerRelay(const ServerRelay &) = delete;
    ServerRelay &operator=(const ServerRelay &) = delete;

    int port() const { return m_port; } // on 127.0.0.1
    // Opens `connection` anew through the relay, with SSL off; false when it cannot.
    bool route(Connection &connection) const;
    void arm(const QByteArray &marker = {})
    {
        m_marker = marker;
        m_armed = true;
    }
    bool cut() const { return m_cut; } // the armed cut has happened

    void kill();
    void down();
    void up() { m_down = false; }
    bool serverEnded() const { return m_serverEnded; } // the server closed a killed session

private:
    void accept();
    void relay(int client);

    QString m_serverHost;
    int m_serverPort;
    bool m_passCommit;
    int m_listener = -1;
    int m_port = 0;
    QByteArray m_marker; // set before m_armed, read after it
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_dead{false};
    std::atomic<bool> m_down{false};
    std::atomic<bool> m_serverEnded{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_clientsLock;
    std::vector<int> m_clients;
    std::thread m_acceptor;
    std::vector<std::thread> m_relays;
};
