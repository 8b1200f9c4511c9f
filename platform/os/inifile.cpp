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

bool isSectionLine(const QString &line, const QString &section)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
    return trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed().compare(section, Qt::CaseInsensitive) ==
           0;
}

QString keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq > 0 ? line.left(eq).trimmed() : QString();
}

// The lines of the file as it is; none when it is missing or damaged (not UTF-8 text, or a
// line that is neither a section, a key, a comment nor blank): the owner of a damaged file has
// kept it aside, and a line kept from it would find it damaged again at every start.
QStringList existingLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    if (bytes.contains('\0') || text.toUtf8() != bytes || text.isEmpty())
        return {};
    QStringList lines = QString(text)
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                            .split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        const bool known =
            trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) ||
            trimmed.indexOf(QLatin1Char('=')) > 0;
        if (!known)
            return {};
    }
    return lines;
}

// The file's lines with the section's keys set: a key the section holds keeps its place, the
// others are added at the end of the section, which is added at the end of the file when
// missing.
QStringList mergedLines(QStringList lines, const QString &section, const Entries &entries)
{
    QHash<QString, QString> pending; // lower-case key: the value as written
    QStringList order;
    for (const auto &[key, value] : entries) {
        pending.insert(key.toLower(), quotedWhenNeeded(value));
        order << key;
    }
    qsizetype sectionEnd = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().startsWith(QLatin1Char('['))) {
            inSection = isSectionLine(lines.at(i), section);
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!lines.at(i).trimmed().isEmpty())
            sectionEnd = i + 1;
        const QString key = keyOf(lines.at(i));
        if (const auto found = pending.constFind(key.toLower()); found != pending.cend()) {
            lines[i] = key + QLatin1Char('=') + *found;
            pending.erase(found);
        }
    }
    QStringList added;
    for (const QString &key : order)
        if (pending.contains(key.toLower()))
            added << key + QLatin1Char('=') + pending.value(key.toLower());
    if (sectionEnd < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << added;
    } else {
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(sectionEnd + i, added.at(i));
    }
    return lines;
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
    for (const auto &[key, value] : entries) {
        // A line break would end the value early and let the rest pass for other keys.
        if (hasLineBreak(value))
            fail(path, QStringLiteral("设置“%1”的值含有换行").arg(key));
    }
    const QString text =
        mergedLines(existingLines(path), section, entries).join(QLatin1Char('\n')) +
        QLatin1Char('\n');

    QSaveFile file(path);
    // A folder that takes no temporary file may still let the file itself be written.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        fail(path, file.errorString());
    if (file.write(text.toUtf8()) < 0 || !file.commit())
        fail(path, file.errorString());
}

} // namespace IniFile
