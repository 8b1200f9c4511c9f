#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QIODevice;

// A worksheet in the oldest Excel binary format: a plain sequence of records, read by every
// spreadsheet program. The caller owns the device: it opens it before XlsCreate and commits or
// closes it after XlsClose. Each function returns false when the device refused a write.

// What a sheet can hold: row and column numbers count from 0.
constexpr int XlsMaxRows = 65536;
constexpr int XlsMaxColumns = 256;

// The built-in number formats every file begins with, in the order a cell's format index counts
// them. The texts are exactly those the program has always written: '/' where Excel's own texts
// have a backslash.
inline constexpr const char *XlsBuiltInFormats[] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};

// Writes the file's beginning: the built-in number formats and the caller's own after them,
// then the code page of the texts (GBK) and the default font and cell format that the cells
// refer to, without which some readers drop every text cell.
bool XlsCreate(QIODevice *device, const QStringList &formats = {});
// A value outside 0..65535 does not fit the integer record and is written as a number.
bool XlsWriteInteger(QIODevice *device, quint16 row, quint16 column, qint64 value);
bool XlsWriteNumber(QIODevice *device, quint16 row, quint16 column, double value);
// The text in GBK, cut to the record's 255 bytes at a character boundary.
bool XlsWriteLabel(QIODevice *device, quint16 row, quint16 column, const QString &text);
// Writes the end record.
bool XlsClose(QIODevice *device);

// The same records appended to memory, for writers of many cells that hand them to a device
// in large pieces.
void XlsCreate(QByteArray &out, const QStringList &formats = {});
void XlsWriteInteger(QByteArray &out, quint16 row, quint16 column, qint64 value);
void XlsWriteNumber(QByteArray &out, quint16 row, quint16 column, double value);
// False when a character of the text is not in GBK and became '?'.
bool XlsWriteLabel(QByteArray &out, quint16 row, quint16 column, const QString &text);
void XlsClose(QByteArray &out);
