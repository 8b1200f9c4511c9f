#pragma once

#include <QString>

// What the program asks of the operating system: never through a shell.
namespace Os {

QString programFolder();                       // with a trailing '/'; QUORIN_HOME when set
QString programName();                         // the executable's file name
bool isWindowOpen(const QString &title);       // a top-level window of this program
void openIfExists(const QString &path);        // a file, with the desktop's opener
bool openFolder(const QString &path);          // a folder, with the desktop's opener

} // namespace Os
