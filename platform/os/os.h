#pragma once

#include <QString>

// What the program asks of the operating system: never through a shell.
namespace Os {

QString programFolder();                // with a trailing '/'; QUORIN_HOME when set
QString programName();                  // the executable's file name
void openIfExists(const QString &path); // a file, with the desktop's opener
bool openFolder(const QString &path);   // a folder, with the desktop's opener

// Without TZ the C library reads the zone file again for every local time it converts, which
// is most of the cost of showing dates; this names the zone once, before the first window.
void settleTimeZone();

} // namespace Os
