#pragma once

#include <QString>

// What the program asks of the operating system: never through a shell.
namespace Os {

QString programFolder();                       // with a trailing '/'; QUORIN_HOME when set
QString programName();                         // the executable's file name
void openIfExists(const QString &path);        // a file, with the desktop's opener
bool openFolder(const QString &path);          // a folder, with the desktop's opener

} // namespace Os
