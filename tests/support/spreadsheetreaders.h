#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Programs of other makers that open the exported files, run where they are installed, so that
// a test sees a file as a user's spreadsheet does. Each returns false, with the reason, when the
// program is missing or refused the file.
namespace SpreadsheetReaders {

// The first sheet as python3-xlrd reads it: a row per sheet row, texts as strings, numbers as
// doubles, empty cells as empty strings.
bool xlrdRows(const QString &path, QList<QVariantList> *rows, QString *error);

// The first sheet as Gnumeric's ssconvert writes it as comma-separated lines.
bool ssconvertLines(const QString &path, QStringList *lines, QString *error);

// Writes a workbook of one sheet through ssconvert from Gnumeric's cell elements
// (`<gnm:Cell Row="1" Col="4">=2+3</gnm:Cell>`), formulas stored with their results: BIFF8,
// or BIFF5 (its texts in code page 1252) with `exporter` "excel_biff7".
bool ssconvertWorkbook(const QString &cells, const QString &path, QString *error,
                       const QString &exporter = QStringLiteral("excel_biff8"));
// The same workbook's bytes, written in a temporary folder; a missing ssconvert ends the test
// program.
QByteArray ssconvertWorkbookBytes(const QString &cells,
                                  const QString &exporter = QStringLiteral("excel_biff8"));

} // namespace SpreadsheetReaders
