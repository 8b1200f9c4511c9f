/*
 * POSIX socket helpers for the relays: a listener bound to the loopback address at a free port the
 * kernel picks, an IPv4 client connection resolved through getaddrinfo, and a send loop that runs
 * until every byte is out.
 */
#include "loopback.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace Loopback {

int listenAnywhere(int backlog, int *port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves port 0, so bind takes any free port; getsockname then reads the
    // chosen one back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        // On any failed step the socket, if made, is closed before throwing, so no descriptor is
        // left open.
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("the relay cannot listen");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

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
    // Only the first address getaddrinfo returns is tried.
    const bool ok = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!ok && fd >= 0)
        close(fd);
    return ok ? fd : -1;
}

bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer show as a failed send rather than a SIGPIPE that would
        // end the test process.
        const ssize_t sent = send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace Loopback
