/*
 * Writes an ExportTable as one Excel worksheet: column titles fill sheet row 0, and table row r
 * fills sheet row r + 1. All records are built in memory through WriteBatch, which passes them to
 * the device each time 64 KiB have gathered after a row.
 */
#include "exportwriters.h"
#include "platform/text/numberformat.h"
#include "writebatch.h"
#include "xlswriter.h"

namespace GridExport {

bool writeXls(const ExportTable &table, QIODevice *device)
{
    WriteBatch batch(device);
    QByteArray &out = batch.bytes();
    XlsCreate(out);
    for (int c = 0; c < table.columns(); ++c)
        XlsWriteLabel(out, 0, quint16(c), table.column(c).title);
    bool ok = true;
    for (int row = 0; ok && row < table.rows(); ++row) {
        for (int c = 0; c < table.columns(); ++c) {
            const QVariant value = table.value(row, c);
            // Empty values and tick columns get no cell at all.
            if (value.isNull() || table.column(c).isTick())
                continue;
            const quint16 sheetRow = quint16(row + 1);
            if (NumberFormat::isNumber(value))
                XlsWriteNumber(out, sheetRow, quint16(c), value.toDouble());
            else
                XlsWriteLabel(out, sheetRow, quint16(c), table.text(row, c));
        }
        // After a refused write the row loop stops, but the end record is still appended and
        // flushed.
        ok = batch.flushIfFull();
    }
    XlsClose(out);
    return batch.flush() && ok;
}

} // namespace GridExport
