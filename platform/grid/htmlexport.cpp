/*
 * Writes an export table as a single UTF-8 HTML document. The document holds one bordered table
 * with a header row of column titles and one row per table row, with number cells right aligned.
 */
#include "exportwriters.h"

#include <QIODevice>

namespace GridExport {
namespace {

QString cell(const QString &tag, const QString &text, bool right)
{
    // Escaped before line breaks become tags, so the inserted <br> stays markup.
    QString escaped = text.toHtmlEscaped();
    // CR LF pairs are replaced first, so that each pair gives one break, not two.
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return QStringLiteral("<%1%2>%3</%1>")
        .arg(tag, right ? QStringLiteral(" align=\"right\"") : QString(), escaped);
}

} // namespace

bool writeHtml(const ExportTable &table, QIODevice *device)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title></title>\n</head>\n<body>\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (int c = 0; c < table.columns(); ++c)
        html += cell(QStringLiteral("th"), table.column(c).title, false);
    html += QLatin1String("</tr>\n");
    for (int row = 0; row < table.rows(); ++row) {
        html += QLatin1String("<tr>");
        for (int c = 0; c < table.columns(); ++c)
            html += cell(QStringLiteral("td"), table.plainText(row, c), table.isNumber(row, c));
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table>\n</body>\n</html>\n");
    const QByteArray bytes = html.toUtf8();
    // True only when every byte of the document was written.
    return device->write(bytes) == bytes.size();
}

} // namespace GridExport
