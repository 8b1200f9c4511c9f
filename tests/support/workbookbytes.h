#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Workbooks written record by record, for the cases a spreadsheet program does not write on
// request: each version of the format, any code page, formulas with any stored result, damage
// in a chosen place.
namespace WorkbookBytes {

QByteArray record(quint16 type, const QByteArray &body);
QByteArray u16(quint16 value);
QByteArray u32(quint32 value);
QByteArray number(double value);
// A UTF-16 text with its 16-bit length, as BIFF8 keeps strings.
QByteArray unicodeString(const QString &text);

// A formula's stored result: a number, a text (that the STRING record after it holds), a
// truth value, an error, or an empty text.
QByteArray numberResult(double value);
QByteArray textResult();
QByteArray errorResult(quint8 code);
QByteArray emptyTextResult();

// A single-sheet file of BIFF2, BIFF3 or BIFF4 (`version` 2 to 4): its BOF, the records, EOF.
QByteArray bareSheet(int version, const QByteArray &records);

// A BIFF4 workbook of several sheets in one stream: the workbook records, then each sheet
// (its substream kind, 0x0010 for a worksheet or 0x0020 for a chart, and its records) after a
// record that names it.
QByteArray bookOfSheets(const QByteArray &globals,
                        const QList<std::pair<quint16, QByteArray>> &sheets);

// The stream of a BIFF5 or BIFF8 workbook (`version` 5 or 8): the workbook records (code
// page, formats, cell formats), then one worksheet holding `cells`.
QByteArray workbookStream(int version, const QByteArray &globals, const QByteArray &cells);

// A compound file of 512-byte sectors holding `stream` as "Workbook" (BIFF8) or "Book"
// (BIFF5), padded to the 4,096 bytes from which a stream takes ordinary sectors: a file
// without a mini stream or its table.
QByteArray compoundFile(const QByteArray &stream, const QString &name);

} // namespace WorkbookBytes
