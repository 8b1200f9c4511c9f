/*
 * Writes an export table as an RTF document of bordered table rows. A bold, centred title row
 * comes first, then one row per table row, with numbers right aligned and other text left aligned.
 * Every row repeats the same row definition, whose cell right edges come from the column widths.
 * The text is brought down to 7 bits with RTF escapes, so that it can be written as Latin-1.
 */
#include "exportwriters.h"

#include <QIODevice>

namespace GridExport {
namespace {

constexpr int TwipsPerPixel = 15; // at 96 pixels per inch

// Word processors read RTF as 7-bit text: everything else goes as \uN with '?' for readers
// that cannot show it.
QString escaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        switch (ch.unicode()) {
        case '\\':
        case '{':
        case '}':
            out += QLatin1Char('\\');
            out += ch;
            break;
        case '\r':
            // A CR followed by an LF is skipped, so the pair gives one line break, from the LF.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                break;
            out += QLatin1String("\\line ");
            break;
        case '\n':
            out += QLatin1String("\\line ");
            break;
        case '\t':
            out += QLatin1String("\\tab ");
            break;
        default:
            if (ch.unicode() < 0x80)
                out += ch;
            else
                out += QStringLiteral("\\u%1?").arg(qint16(ch.unicode()));
        }
    }
    return out;
}

QString rowStart(const ExportTable &table)
{
    QString row = QStringLiteral("\\trowd\\trgaph60");
    // Cell edges are cumulative twips: widths of 90 and 100 pixels give \cellx1350 and \cellx2850.
    int right = 0;
    for (int c = 0; c < table.columns(); ++c) {
        right += table.column(c).width * TwipsPerPixel;
        row += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                              "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                   .arg(right);
    }
    return row + QLatin1Char('\n');
}

} // namespace

bool writeRtf(const ExportTable &table, QIODevice *device)
{
    const QString start = rowStart(table);
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
                                 "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n\\f0\\fs20\n");
    rtf += start;
    for (int c = 0; c < table.columns(); ++c)
        rtf +=
            QStringLiteral("\\pard\\intbl\\qc{\\b %1}\\cell\n").arg(escaped(table.column(c).title));
    rtf += QLatin1String("\\row\n");
    for (int row = 0; row < table.rows(); ++row) {
        rtf += start;
        for (int c = 0; c < table.columns(); ++c)
            rtf +=
                QStringLiteral("\\pard\\intbl%1 %2\\cell\n")
                    .arg(table.isNumber(row, c) ? QStringLiteral("\\qr") : QStringLiteral("\\ql"),
                         escaped(table.text(row, c)));
        rtf += QLatin1String("\\row\n");
    }
    rtf += QLatin1String("\\pard\n}\n");
    // Latin-1 is enough, because escaped leaves only characters below 0x80.
    const QByteArray bytes = rtf.toLatin1();
    return device->write(bytes) == bytes.size();
}

} // namespace GridExport
