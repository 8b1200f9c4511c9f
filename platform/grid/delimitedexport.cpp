#include "exportwriters.h"
#include "writebatch.h"

#include <QIODevice>
#include <algorithm>

namespace GridExport {
namespace {

// Quoted as comma-separated files quote: the text in double quotes, its quotes doubled,
// whenever it holds the separator, a quote or a line break.
void appendCell(QString &line, const QString &text, QChar separator)
{
    const bool quote = std::any_of(text.cbegin(), text.cend(), [separator](QChar c) {
        return c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
    if (!quote) {
        line += text;
        return;
    }
    line += QLatin1Char('"');
    line += QString(text).replace(QLatin1Char('"'), QLatin1String("\"\""));
    line += QLatin1Char('"');
}

} // namespace

bool writeDelimited(const ExportTable &table, QChar separator, QIODevice *device)
{
    WriteBatch batch(device);
    batch.bytes() = "\xEF\xBB\xBF"; // lets spreadsheet programs recognise UTF-8
    bool ok = true;
    QString line;
    for (int row = -1; ok && row < table.rows(); ++row) {
        line.clear();
        for (int c = 0; c < table.columns(); ++c) {
            if (c > 0)
                line += separator;
            appendCell(line, row < 0 ? table.column(c).title : table.plainText(row, c), separator);
        }
        line += QLatin1String("\r\n");
        batch.bytes() += line.toUtf8();
        ok = batch.flushIfFull();
    }
    return batch.flush() && ok;
}

} // namespace GridExport
