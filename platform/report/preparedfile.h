#pragma once

#include "preparedreport.h"

#include <QString>

// A prepared report kept as a file (JSON text), to be shown or printed again later exactly as
// it was prepared.
namespace PreparedFile {

bool save(const QString &path, const PreparedReport &pages, QString *error);
bool load(const QString &path, PreparedReport *pages, QString *error);

} // namespace PreparedFile
