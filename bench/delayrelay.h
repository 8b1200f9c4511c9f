#pragma once

// A relay on 127.0.0.1 in front of the PostgreSQL server that holds back all it passes by a
// fixed delay each way, as a network between a workstation and its server does, so that the
// cost of a round trip shows on one machine. Data keeps its order and its pace: each piece
// leaves one delay after it came.
#include "tests/support/loopback.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class DelayRelay
{
public:
    using Clock = std::chrono::steady_clock;

    DelayRelay(const QString &serverHost, int serverPort, std::chrono::microseconds delay)
        : m_serverHost(serverHost), m_serverPort(serverPort), m_delay(delay)
    {
        m_listener = Loopback::listenAnywhere(16, &m_port);
        m_acceptor = std::thread([this] { accept(); });
    }

    ~DelayRelay()
    {
        shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        close(m_listener);
        for (const std::unique_ptr<Link> &link : m_links)
            link->stop();
    }

    DelayRelay(const DelayRelay &) = delete;
    DelayRelay &operator=(const DelayRelay &) = delete;

    int port() const { return m_port; }

    // With QUORIN_BENCH_DELAY_US (microseconds each way) and a PostgreSQL server named by
    // QUORIN_TEST_PGHOST, a relay that the test databases are pointed at from then on.
    static std::unique_ptr<DelayRelay> fromEnvironment()
    {
        const int delay = qEnvironmentVariableIntValue("QUORIN_BENCH_DELAY_US");
        if (delay <= 0 || qEnvironmentVariableIsEmpty("QUORIN_TEST_PGHOST"))
            return nullptr;
        auto relay = std::make_unique<DelayRelay>(
            qEnvironmentVariable("QUORIN_TEST_PGHOST"),
            qEnvironmentVariableIntValue("QUORIN_TEST_PGPORT"), std::chrono::microseconds(delay));
        qputenv("QUORIN_TEST_PGHOST", "127.0.0.1");
        qputenv("QUORIN_TEST_PGPORT", QByteArray::number(relay->port()));
        return relay;
    }

private:
    // One direction of a connection: a reader that stamps each piece as it comes, a writer
    // that sends it when its time is due.
    class Pipe
    {
    public:
        Pipe(int from, int to, std::chrono::microseconds delay)
            : m_from(from), m_to(to), m_delay(delay), m_reader([this] { read(); }),
              m_writer([this] { write(); })
        {}
        ~Pipe()
        {
            m_reader.join();
            m_writer.join();
        }

    private:
        void read()
        {
            std::vector<char> buffer(65536);
            for (;;) {
                const ssize_t size = recv(m_from, buffer.data(), buffer.size(), 0);
                std::lock_guard<std::mutex> guard(m_mutex);
                if (size <= 0) {
                    m_ended = true;
                    m_ready.notify_one();
                    return;
                }
                m_pieces.push_back({Clock::now() + m_delay, QByteArray(buffer.data(), size)});
                m_ready.notify_one();
            }
        }

        void write()
        {
            for (;;) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return m_ended || !m_pieces.empty(); });
                if (m_pieces.empty()) {
                    shutdown(m_to, SHUT_WR);
                    return;
                }
                const auto [due, data] = m_pieces.front();
                m_pieces.pop_front();
                lock.unlock();
                std::this_thread::sleep_until(due);
                if (!Loopback::sendAll(m_to, data.constData(), data.size()))
                    return;
            }
        }

        struct Piece
        {
            Clock::time_point due;
            QByteArray data;
        };

        const int m_from, m_to;
        const std::chrono::microseconds m_delay;
        std::mutex m_mutex;
        std::condition_variable m_ready;
        std::deque<Piece> m_pieces;
        bool m_ended = false;
        std::thread m_reader, m_writer;
    };

    // A client's connection and its own to the server.
    class Link
    {
    public:
        Link(int client, int server, std::chrono::microseconds delay)
            : m_client(client), m_server(server),
              m_up(std::make_unique<Pipe>(client, server, delay)),
              m_down(std::make_unique<Pipe>(server, client, delay))
        {}
        void stop()
        {
            shutdown(m_client, SHUT_RDWR);
            shutdown(m_server, SHUT_RDWR);
            m_up.reset();
            m_down.reset();
            close(m_client);
            close(m_server);
        }

    private:
        int m_client, m_server;
        std::unique_ptr<Pipe> m_up, m_down;
    };

    static void noDelay(int fd)
    {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    void accept()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = Loopback::connectTo(m_serverHost, m_serverPort);
            if (server < 0) {
                close(client);
                continue;
            }
            noDelay(client);
            noDelay(server);
            m_links.push_back(std::make_unique<Link>(client, server, m_delay));
        }
    }

    const QString m_serverHost;
    const int m_serverPort;
    const std::chrono::microseconds m_delay;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::unique_ptr<Link>> m_links;
};
