#pragma once

#include <QDate>
#include <QString>

struct DocKind;

// Work lines from the first sheet of an .xls workbook: a title row, then one line a row with
// the columns goods code, name, model, unit, quantity, price, amount, remark. Rows without a
// code are skipped; empty numbers count 0. All rows go in together or none: a file that is not
// a workbook, has nothing to import, has more than MaxImportRows rows below the titles or holds
// text where a number belongs throws std::runtime_error naming the row. Returns the number of
// lines imported.
constexpr int MaxImportRows = 10000;

int ImportWorkLines(const DocKind &kind, const QString &fileName, const QString &number,
                    const QDate &date);
