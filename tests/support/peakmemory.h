#pragma once

#include <QByteArray>
#include <QFile>

// The process's memory as the kernel counts it, for loose bounds on what a piece of work takes.
namespace PeakMemory {

// The resident memory ("VmRSS") or its peak ("VmHWM") in kilobytes.
inline long kilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts the peak afresh from the memory in use now, and returns that.
inline long reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return kilobytes("VmRSS");
}

} // namespace PeakMemory
