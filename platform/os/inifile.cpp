#include "inifile.h"

#include <QFile>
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

QHash<QString, QString> readSection(const QString &path, const QString &section)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    bool inSection = false;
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
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        if (!values.contains(key))
            values.insert(key, unquoted(line.mid(eq + 1).trimmed()));
    }
    return values;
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
