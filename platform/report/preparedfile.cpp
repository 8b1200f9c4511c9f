/*
 * Writes a prepared report to a JSON file and reads it back. Each page stores its size and items,
 * and each item stores its text, rectangle and style through the TemplateFile helpers. A format
 * marker in the root lets load reject other JSON files before it parses any pages.
 */
#include "preparedfile.h"

#include "templatefile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace PreparedFile {
namespace {
// Written into every saved file and compared on load; a file with any other value is refused.
const char *const FormatName = "quorin-prepared-report";
}

bool save(const QString &path, const PreparedReport &pages, QString *error)
{
    // The same default ReportFont is given to writeStyle here and to readStyle in load, so both
    // sides work against the same default.
    const ReportFont defaultFont;
    QJsonArray pageArray;
    for (const PreparedPage &page : pages) {
        QJsonArray items;
        for (const PreparedItem &item : page.items) {
            QJsonObject o;
            o.insert(QLatin1String("text"), item.text);
            TemplateFile::writeRect(o, item.rect);
            TemplateFile::writeStyle(o, item.style, defaultFont);
            items.append(o);
        }
        pageArray.append(QJsonObject{{QLatin1String("width"), page.size.width()},
                                     {QLatin1String("height"), page.size.height()},
                                     {QLatin1String("items"), items}});
    }
    const QJsonObject root{{QLatin1String("format"), QLatin1String(FormatName)},
                           {QLatin1String("pages"), pageArray}};
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) >= 0 && file.commit())
        return true;
    *error = QStringLiteral("无法保存报表：%1（%2）").arg(path, file.errorString());
    return false;
}

bool load(const QString &path, PreparedReport *pages, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开报表：%1（%2）").arg(path, file.errorString());
        return false;
    }
    // Text that is not valid JSON gives an empty object, so it fails the format check below with
    // the "not a prepared report" message.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(FormatName)) {
        *error = QStringLiteral("文件不是已生成的报表：") + path;
        return false;
    }
    const ReportFont defaultFont;
    PreparedReport read;
    // The TemplateFile readers report bad page or item data by throwing Malformed, which stops the
    // whole load.
    try {
        for (const QJsonValue &p : root.value(QLatin1String("pages")).toArray()) {
            const QJsonObject po = p.toObject();
            PreparedPage page;
            page.size = TemplateFile::readPageSize(po);
            for (const QJsonValue &i : po.value(QLatin1String("items")).toArray()) {
                const QJsonObject io = i.toObject();
                page.items.append({TemplateFile::readRect(io),
                                   io.value(QLatin1String("text")).toString(),
                                   TemplateFile::readStyle(io, defaultFont)});
            }
            read.append(page);
        }
    } catch (const TemplateFile::Malformed &m) {
        *error = QStringLiteral("报表文件格式不正确：%1：%2").arg(m.reason, path);
        return false;
    }
    *pages = read;
    return true;
}

} // namespace PreparedFile
