#pragma once

#include <QDate>
#include <QString>

struct DocKind;

// Work lines from the first sheet of an .xls workbook: a title row, then one line a row with
// the columns goods code, name, model, unit, quantity, price, amount, remark. A code is taken
// as the databases give it back, without the marks they drop on reading; rows without one are
// skipped; empty numbers count 0; a sheet with no such row imports nothing. All rows go in together
// or none: a file that is not a workbook, has more than MaxImportRows rows with a code, or holds in
// a number column anything but a number the program stores (text, a date, an error, a formula
// without a stored number), or in any column read an error, a result-less formula, a text not of
// the workbook's code page, a date beyond the calendar, a text longer than the editors' box of that
// column takes or a null character (wherever it stands), throws std::runtime_error naming the row
// and column; so does a date out of range. Returns the number of lines imported.
constexpr int MaxImportRows = 10000;

int ImportWorkLines(const DocKind &kind, const QString &fileName, const QString &number,
                    const QDate &date);
