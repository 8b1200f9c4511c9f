#pragma once

#include <QString>

// A lock on a file that one holder takes and anyone can test without waiting, in this program
// and in others alike. The system lets go of it when the holder's program ends, however it ends,
// so a program that crashed never leaves it held.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock(); // lets go
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class Result { Taken, HeldElsewhere, Failed };
    // Takes the lock without waiting, making the file, readable by its owner only, when it is
    // missing. Failed: errorString() tells why.
    Result tryLock();
    QString errorString() const { return m_error; }

    // Whether anyone holds the lock on `path` now; a missing file is not made.
    static bool isHeld(const QString &path);

private:
    QString m_path;
    QString m_error;
    int m_descriptor = -1;
};
