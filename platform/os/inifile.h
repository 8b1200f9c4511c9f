#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>

// A file could not be written; the reason is the operator's to read.
class IniFileError : public std::runtime_error
{
public:
    explicit IniFileError(const QString &reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason)
    {}

    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// A UTF-8 INI file of which the program uses one section. Section and key names match without
// case. A value that begins or ends with a blank or a quote is written in double quotes, so that
// every value reads back exactly as it was written.
namespace IniFile {

using Entries = QList<std::pair<QString, QString>>;

// The keys of the section, in lower case, with their values (the first of a repeated key).
// Empty when the file or the section is missing or cannot be read. `damaged` tells whether the
// file exists but could not be read whole: unreadable, not UTF-8 text, without the section, or
// with lines that are neither a section, a key, a comment nor blank.
QHash<QString, QString> readSection(const QString &path, const QString &section,
                                    bool *damaged = nullptr);

// Writes the entries into the section and keeps everything else of the file: other sections,
// other keys, comments. The file is replaced whole, or written in place when its folder allows
// no new file beside it. Throws IniFileError; a file replaced whole then stays as it was.
void writeSection(const QString &path, const QString &section, const Entries &entries);

} // namespace IniFile
