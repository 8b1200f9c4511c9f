/*
 * Runs one export of a grid. It fetches the remaining rows, builds the table of shown columns,
 * refuses .xls when the rows exceed XlsMaxRecords, and hands the table to the writer for the
 * chosen format. When the writer fails, the device's error text becomes the reason.
 */
#include "gridexport.h"

#include "exportwriters.h"
#include "gridmodel.h"

#include <QIODevice>

namespace GridExport {

QString tooManyRowsForXls(qint64 records)
{
    return QStringLiteral("列表共有 %1 行，.xls 文件最多只能容纳 %2 行")
        .arg(records)
        .arg(XlsMaxRecords);
}

bool write(GridModel &model, Format format, QIODevice *device, QString *error)
{
    // Fetching has to come before the table is built, so that rows() counts every row and not only
    // those scrolled to so far; the .xls row check depends on that count.
    model.fetchAll();
    const ExportTable table(model);
    if (format == Format::Xls && table.rows() > XlsMaxRecords) {
        *error = tooManyRowsForXls(table.rows());
        return false;
    }
    bool ok = false;
    switch (format) {
    case Format::Xls:
        ok = writeXls(table, device);
        break;
    case Format::Text:
        ok = writeDelimited(table, QLatin1Char('\t'), device);
        break;
    case Format::Csv:
        ok = writeDelimited(table, QLatin1Char(','), device);
        break;
    case Format::Html:
        ok = writeHtml(table, device);
        break;
    case Format::Rtf:
        ok = writeRtf(table, device);
        break;
    }
    if (!ok)
        *error = device->errorString();
    return ok;
}

} // namespace GridExport
