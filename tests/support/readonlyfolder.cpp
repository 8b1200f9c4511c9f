/*
 * Makes a folder read-only while the object lives and restores owner read, write and execute when
 * it ends; under root, the file-system identities are switched away and back.
 */
#include "readonlyfolder.h"

#include <QFile>
#include <sys/fsuid.h>
#include <unistd.h>

ReadOnlyFolder::ReadOnlyFolder(const QString &path) : m_path(path)
{
    QFile::setPermissions(path,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    if (geteuid() == 0) {
        setfsgid(65534);
        setfsuid(65534);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (geteuid() == 0) {
        setfsuid(0);
        setfsgid(0);
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
