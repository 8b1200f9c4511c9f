#pragma once

#include <QString>

class GridModel;
class QIODevice;

// Writers of a grid's shown columns and all its rows, as the grid shows them, in the formats
// that a spreadsheet, a browser or a word processor opens with the Chinese text intact.
namespace GridExport {

enum class Format { Xls, Text, Csv, Html, Rtf };

// The rows are fetched first. False, with the reason, when the rows do not fit the format or
// the device refused a write.
bool write(GridModel &model, Format format, QIODevice *device, QString *error);

// An .xls worksheet holds 65535 rows under its title row.
constexpr int XlsMaxRecords = 65535;
QString tooManyRowsForXls(qint64 records);

} // namespace GridExport
