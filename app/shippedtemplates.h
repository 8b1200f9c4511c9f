#pragma once

#include <QString>

namespace ShippedTemplates {

// Writes every print template the program ships with that `folder` lacks, creating the folder
// when needed; a template that is there, edited or not, is left as it is. Why one could not be
// written, or an empty text when all are there.
QString installMissing(const QString &folder);

} // namespace ShippedTemplates
