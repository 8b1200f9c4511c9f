#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// What a workbook's records say of its first sheet's cells beyond their plain values: the
// stored result of each formula, error cells, and the number format of each number cell.
struct BiffCell
{
    enum class Kind { Number, Text, Error, NoResult };
    Kind kind = Kind::NoResult;
    double number = 0;
    QString text; // the text result, or the error's name ("#DIV/0!")
};

struct BiffCells
{
    QHash<quint64, BiffCell> results; // formula and error cells, by XlsCellKey
    QHash<quint64, QString> formats;  // number cells whose format is not the general one
};

inline quint64 XlsCellKey(int row, int column)
{
    return quint64(quint32(row)) << 32 | quint32(column);
}

// From the record stream of a BIFF8 workbook (its "Workbook" stream) or of a single-sheet
// BIFF2 file. Damaged records are skipped.
BiffCells ScanBiff8(const QByteArray &workbook);
BiffCells ScanBiff2(const QByteArray &sheet);

// The text of a number cell: an integral number with all its digits, padded with leading
// zeros where its format is one of zeros only ("0000"); other numbers in general form.
QString XlsNumberText(double value, const QString &format);
