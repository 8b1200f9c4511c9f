#pragma once

#include "cellformat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// A cell as a workbook's records give it: a text, a number in its format (formulas as their
// stored result), or why it holds no value (an error, a formula without a result, a text with
// bytes that are no characters of the workbook's code page). A number becomes text only when
// it is read, so that cells nobody reads cost no text.
struct BiffCell
{
    enum class Kind { Value, Number, Error, NoResult, Undecodable };
    Kind kind = Kind::Value;
    QString text; // the value, or the error's name ("#DIV/0!")
    double number = 0;
    XlsFormat format;

    QString valueText() const { return kind == Kind::Number ? XlsCellText(number, format) : text; }
};

inline quint64 XlsCellKey(int row, int column)
{
    return quint64(quint32(row)) << 32 | quint32(column);
}

// The cells that hold something, by XlsCellKey.
using BiffCells = QHash<quint64, BiffCell>;

// The cells in the first `columns` columns of a workbook's first worksheet: from the record
// stream of a single-sheet BIFF2, BIFF3 or BIFF4 file, or from the workbook stream of a BIFF5 or
// BIFF8 compound file. Nothing when the stream holds no worksheet; throws XlsDamaged when its
// records run past its end or point outside it, or when it ends before the end record of the
// workbook's records or of the sheet. Only the records that exist are visited.
std::optional<BiffCells> ReadBiffSheet(const QByteArray &stream, int columns);
