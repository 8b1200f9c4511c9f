#include "sqlitecopy.h"

#include "connection.h"
#include "dberror.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

void copySqliteDatabase(Connection &connection, const QString &path)
{
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    {
        // Made readable by its owner before anything is written into it.
        QFile file(part);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DbError(QStringLiteral("不能写入%1").arg(part));
    }
    // Read through a connection of its own: the write lock that the caller's connection holds
    // lets others read, but no one else commit, until the copy is done.
    sqlite3 *source = nullptr;
    sqlite3 *copy = nullptr;
    int result = sqlite3_open_v2(QFile::encodeName(connection.params().databaseName).constData(),
                                 &source, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_open_v2(QFile::encodeName(part).constData(), &copy, SQLITE_OPEN_READWRITE,
                                 nullptr);
    QString reason;
    if (result == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            result = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        if (!backup || result != SQLITE_DONE)
            reason = QString::fromUtf8(sqlite3_errmsg(copy));
    } else {
        reason = QString::fromUtf8(sqlite3_errstr(result));
    }
    for (sqlite3 *db : {copy, source})
        if (sqlite3_close(db) != SQLITE_OK && reason.isEmpty())
            reason = QString::fromUtf8(sqlite3_errmsg(db));
    if (reason.isEmpty() &&
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        reason = QStringLiteral("不能改名为%1").arg(path);
    if (!reason.isEmpty()) {
        QFile::remove(part);
        throw DbError(QStringLiteral("数据库文件不能复制到%1：%2").arg(path, reason));
    }
}
