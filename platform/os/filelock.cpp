#include "filelock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The whole file, locked by the open file description rather than by the process: two holders
// in one program exclude each other, and closing another descriptor of the file keeps the lock.
struct flock wholeFile()
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileLock::Result FileLock::tryLock()
{
    if (m_descriptor >= 0)
        return Result::Taken;
    const int descriptor =
        ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock lock = wholeFile();
    if (descriptor >= 0 && ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0) {
        m_descriptor = descriptor;
        return Result::Taken;
    }
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (descriptor >= 0 && (error == EAGAIN || error == EACCES))
        return Result::HeldElsewhere;
    m_error = qt_error_string(error);
    return Result::Failed;
}

bool FileLock::isHeld(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct flock lock = wholeFile();
    const bool held = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}
