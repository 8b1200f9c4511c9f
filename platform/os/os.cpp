/*
 * Answers the program's questions to the system: where it lives, its name, opening files and
 * folders, and the time zone.
 */
#include "os.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Os {

QString programFolder()
{
    QString folder = qEnvironmentVariable("QUORIN_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // Made absolute so a relative QUORIN_HOME does not depend on the working directory.
    folder = QDir(folder).absolutePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void openIfExists(const QString &path)
{
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openFolder(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void settleTimeZone()
{
    // An existing TZ is kept; without the zone file nothing is set.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace Os
