/*
 * Relays TCP traffic between the program and a database server through a listener on an OS-chosen
 * loopback port (m_port), so a test can break the connection at a commit. The constructor starts
 * an acceptor thread, and each accepted client gets its own relay thread that connects to the real
 * server and copies bytes both ways. While m_armed is set, the first COMMIT is either dropped, or
 * passed on with the server's reply swallowed; either way m_cut is set and both ends are closed.
 * The destructor sets m_stop and joins every thread, and each thread notices the flag within one
 * poll timeout.
 */
#include "commitcutter.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds how long a thread takes to notice m_stop.
constexpr int PollMs = 100;

// IPv4 only; tries the first resolved address. Returns −1 if resolving or connecting fails,
// closing any socket it opened.
int connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toLatin1().constData(), QByteArray::number(port).constData(), &hints,
                    &found) != 0)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const bool ok = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!ok && fd >= 0)
        close(fd);
    return ok ? fd : -1;
}

// Loops over partial sends. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and an error or
// zero-byte send returns false.
bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// A simple-query message whose text is COMMIT, as the driver sends it.
bool isCommit(const QByteArray &data)
{
    // After the type byte 'Q' comes a 4-byte length, so the query text starts at offset 5. Only
    // the start of a single received buffer is checked.
    return data.startsWith('Q') && data.mid(5).trimmed().toLower().startsWith("commit");
}

} // namespace

CommitCutter::CommitCutter(const QString &serverHost, int serverPort, bool passCommit)
    : m_serverHost(serverHost), m_serverPort(serverPort), m_passCommit(passCommit)
{
    // The zeroed sin_port asks the OS for a free port, and getsockname reads it back. Any failing
    // step throws.
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        throw std::runtime_error("cannot listen");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { accept(); });
}

CommitCutter::~CommitCutter()
{
    // The acceptor is joined first, so m_relays no longer grows while the relays are joined.
    m_stop = true;
    m_acceptor.join();
    for (std::thread &relay : m_relays)
        relay.join();
    close(m_listener);
}

void CommitCutter::accept()
{
    pollfd waiting{m_listener, POLLIN, 0};
    while (!m_stop) {
        // Timed polls let the loop recheck m_stop instead of blocking in accept.
        if (poll(&waiting, 1, PollMs) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0)
            m_relays.emplace_back([this, client] { relay(client); });
    }
}

void CommitCutter::relay(int client)
{
    // If the server cannot be reached, the loop never runs and the client is closed at once.
    const int server = connectTo(m_serverHost, m_serverPort);
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[65536];
    bool cutting = false;
    while (server >= 0 && !m_stop) {
        if (poll(ends, 2, PollMs) <= 0)
            continue;
        // When both ends are ready the client is read first. Hangup and error count as ready, so
        // recv returns 0 or −1 and ends the relay.
        const int from = (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) ? 0 : 1;
        const ssize_t size = recv(ends[from].fd, buffer, sizeof buffer, 0);
        if (size <= 0)
            break;
        if (from == 1 && cutting) {
            m_cut = true; // the server has answered the commit: the program never hears it
            break;
        }
        // Only the first commit after arming is acted on, since m_armed is cleared.
        if (from == 0 && m_armed && isCommit(QByteArray::fromRawData(buffer, size))) {
            m_armed = false;
            cutting = true;
            if (!m_passCommit) {
                m_cut = true; // the server never sees the commit and rolls the work back
                break;
            }
        }
        // Bytes go to the other end from the one they were read from.
        if (!sendAll(ends[1 - from].fd, buffer, size))
            break;
    }
    close(client);
    if (server >= 0)
        close(server);
}
