#pragma once

#include <QString>
#include <QtGlobal>

// The sockets of the test relays that stand between the program and its database server.
namespace Loopback {

// A socket listening on 127.0.0.1 at a free port, which `port` receives; throws when it cannot.
int listenAnywhere(int backlog, int *port);
// A socket connected to `host` at `port`, or -1.
int connectTo(const QString &host, int port);
// Sends all of `data`; false once the other side is gone.
bool sendAll(int fd, const char *data, qsizetype size);

} // namespace Loopback
