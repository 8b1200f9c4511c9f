#include "shippedtemplates.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ShippedTemplates {

QString installMissing(const QString &folder)
{
    const QString failed = QStringLiteral("打印模板无法放入“%1”：%2");
    if (!QDir().mkpath(folder))
        return failed.arg(folder, QStringLiteral("无法创建该文件夹"));
    QDirIterator shipped(QStringLiteral(":/report"), QDir::Files);
    while (shipped.hasNext()) {
        const QString from = shipped.next();
        const QString to = QDir(folder).filePath(QFileInfo(from).fileName());
        if (QFileInfo::exists(to))
            continue;
        QFile source(from);
        // Written, not copied: a copy would keep the resource's read-only mode, and the designer
        // saves into these files.
        QSaveFile target(to);
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
            target.write(source.readAll()) < 0 || !target.commit())
            return failed.arg(to, target.errorString());
    }
    return QString();
}

} // namespace ShippedTemplates
