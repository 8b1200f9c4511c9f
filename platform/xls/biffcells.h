#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// A cell as a workbook's records give it: its text (numbers and dates as their text, formulas
// as their stored result), or why it holds no value.
struct BiffCell
{
    enum class Kind { Value, Error, NoResult };
    Kind kind = Kind::Value;
    QString text; // the value, or the error's name ("#DIV/0!")
};

inline quint64 XlsCellKey(int row, int column)
{
    return quint64(quint32(row)) << 32 | quint32(column);
}

// The cells that hold something, by XlsCellKey.
using BiffCells = QHash<quint64, BiffCell>;

// The cells in the first `columns` columns of a workbook's first worksheet: from the record
// stream of a single-sheet BIFF2 file, or from the workbook stream of a BIFF5 or BIFF8
// compound file. Nothing when the stream holds no worksheet; throws XlsDamaged when its
// records run past its end or point outside it. Only the records that exist are visited.
std::optional<BiffCells> ReadBiffSheet(const QByteArray &stream, int columns);
