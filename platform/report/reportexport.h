#pragma once

#include "preparedreport.h"

#include <QString>
#include <QStringList>

// Prepared pages written to files of other programs.
namespace ReportExport {

// The file kind by the name's suffix: "xls", "jpg" ("jpeg") or "bmp". False with the reason
// when the kind is unknown or a file cannot be written; a file is written whole or not at all.
// An .xls sheet holds the pages one under the other, each page a block of cells laid out as
// its texts stand on the page; texts that are plain numbers become number cells.
bool toFile(const PreparedReport &pages, const QString &fileName, QString *error);

// A picture per page: a single page under the name itself, several as name_1, name_2 ...
QStringList imageFileNames(const QString &fileName, int pageCount);

} // namespace ReportExport
