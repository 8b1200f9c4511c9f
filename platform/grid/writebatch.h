#pragma once

#include <QByteArray>
#include <QIODevice>

// Gathers many small pieces in memory and hands them to a device in large ones: a file device
// spends more on each small write than on its bytes.
class WriteBatch
{
public:
    explicit WriteBatch(QIODevice *target) : m_target(target) { m_pending.reserve(2 * ChunkSize); }

    QByteArray &bytes() { return m_pending; }

    // Passes the gathered bytes on once there are enough of them; false when the target
    // refused them.
    bool flushIfFull() { return m_pending.size() < ChunkSize || flush(); }
    bool flush()
    {
        const bool written = m_target->write(m_pending) == m_pending.size();
        m_pending.resize(0); // keeps the memory for the next piece
        return written;
    }

private:
    static constexpr qsizetype ChunkSize = 1 << 16;
    QIODevice *m_target;
    QByteArray m_pending;
};
