#include "serverrelay.h"

#include "loopback.h"

#include "platform/db/connection.h"

#include <QByteArray>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int PollMs = 100;

// A simple-query message whose text is COMMIT, as the driver sends it.
bool isCommit(const QByteArray &data)
{
    return data.startsWith('Q') && data.mid(5).trimmed().toLower().startsWith("commit");
}

} // namespace

ServerRelay::ServerRelay(const QString &serverHost, int serverPort, bool passCommit)
    : m_serverHost(serverHost), m_serverPort(serverPort), m_passCommit(passCommit)
{
    m_listener = Loopback::listenAnywhere(8, &m_port);
    m_acceptor = std::thread([this] { accept(); });
}

ServerRelay::~ServerRelay()
{
    m_stop = true;
    m_acceptor.join();
    for (std::thread &relay : m_relays)
        relay.join();
    close(m_listener);
}

bool ServerRelay::route(Connection &connection) const
{
    qputenv("PGSSLMODE", "disable");
    ConnectionParams params = connection.params();
    params.host = QStringLiteral("127.0.0.1");
    params.port = m_port;
    connection.setParams(params);
    return connection.open();
}

void ServerRelay::kill()
{
    // The program's side is shut here, not by the relay's thread, so that no statement the
    // program sends after this reaches the server.
    m_dead = true;
    const std::lock_guard<std::mutex> guard(m_clientsLock);
    for (const int client : m_clients)
        shutdown(client, SHUT_RDWR);
}

void ServerRelay::down()
{
    m_down = true;
    const std::lock_guard<std::mutex> guard(m_clientsLock);
    for (const int client : m_clients)
        shutdown(client, SHUT_RDWR);
}

void ServerRelay::accept()
{
    pollfd waiting{m_listener, POLLIN, 0};
    while (!m_stop) {
        if (poll(&waiting, 1, PollMs) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        if (m_down) {
            close(client);
            continue;
        }
        const std::lock_guard<std::mutex> guard(m_clientsLock);
        m_clients.push_back(client);
        m_relays.emplace_back([this, client] { relay(client); });
    }
}

void ServerRelay::relay(int client)
{
    const int server = Loopback::connectTo(m_serverHost, m_serverPort);
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[65536];
    bool cutting = false;
    while (server >= 0 && !m_stop) {
        if (poll(ends, 2, PollMs) <= 0)
            continue;
        const int from = (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) ? 0 : 1;
        const ssize_t size = recv(ends[from].fd, buffer, sizeof buffer, 0);
        if (m_dead) {
            // The program is gone; the server hears nothing more and is answered by no one.
            if (from == 0) {
                ends[0].fd = -1;
                continue;
            }
            if (size > 0)
                continue;
            m_serverEnded = true;
            break;
        }
        if (size <= 0 || m_down)
            break;
        if (from == 1 && cutting) {
            m_cut = true; // the server has answered the commit: the program never hears it
            break;
        }
        const QByteArray sent = QByteArray::fromRawData(buffer, size);
        if (from == 0 && m_armed &&
            (m_marker.isEmpty() ? isCommit(sent) : sent.contains(m_marker))) {
            m_armed = false;
            cutting = true;
            if (!m_passCommit) {
                m_cut = true; // the server never sees the commit and rolls the work back
                break;
            }
        }
        if (!Loopback::sendAll(ends[1 - from].fd, buffer, size))
            break;
    }
    {
        // Forgotten before it is closed, so that a later kill() or down() never shuts a socket
        // that took its number since.
        const std::lock_guard<std::mutex> guard(m_clientsLock);
        std::erase(m_clients, client);
    }
    close(client);
    if (server >= 0)
        close(server);
}
