#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace IniFile {
namespace {

const QChar Quote = QLatin1Char('"');

bool isQuoted(const QString &text)
{
    return text.size() >= 2 && text.startsWith(Quote) && text.endsWith(Quote);
}

QString unquoted(const QString &text)
{
    return isQuoted(text) ? text.mid(1, text.size() - 2) : text;
}

QString quotedWhenNeeded(const QString &value)
{
    return value != value.trimmed() || isQuoted(value) ? Quote + value + Quote : value;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw IniFileError(QStringLiteral("无法写入文件“%1”：%2").arg(path, reason));
}

} // namespace

QHash<QString, QString> readSection(const QString &path, const QString &section, bool *damaged)
{
    QHash<QString, QString> values;
    bool unreadable = false;
    const auto result = [&] {
        if (damaged)
            *damaged = unreadable;
        return values;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        unreadable = QFileInfo::exists(path);
        return result();
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 come back as replacement characters, so they do not read back.
    unreadable = bytes.contains('\0') || text.toUtf8() != bytes;

    bool inSection = false;
    bool sectionFound = false;
    // A lone carriage return ends a line too: left inside a value, it could never be written
    // back, and every later save of the settings would fail.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const auto lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            sectionFound = sectionFound || inSection;
            unreadable = unreadable || end < 0;
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        unreadable = unreadable || eq <= 0;
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!values.contains(key))
            values.insert(key, unquoted(line.mid(eq + 1).trimmed()));
    }
    unreadable = unreadable || !sectionFound;
    return result();
}

void writeSection(const QString &path, const QString &section, const Entries &entries)
{
    QString text = QLatin1Char('[') + section + QStringLiteral("]\n");
    for (const auto &[key, value] : entries) {
        // A line break would end the value early and let the rest pass for other keys.
        if (hasLineBreak(value))
            fail(path, QStringLiteral("设置“%1”的值含有换行").arg(key));
        text += key + QLatin1Char('=') + quotedWhenNeeded(value) + QLatin1Char('\n');
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    if (file.write(text.toUtf8()) < 0 || !file.commit())
        fail(path, file.errorString());
}

} // namespace IniFile
