#pragma once

#include <QChar>
#include <QString>

// An amount in Chinese capital numerals, as printed on documents and slips: "1005" gives
// 壹仟零伍元整, "10.05" gives 壹拾元零伍分. The amount is decimal text (exponent form allowed);
// a negative amount is written with 负 in front, and more than two decimals are rounded half up
// to two. Amounts of more than 16 integer digits give an empty text.
QString AmountToChineseCapitals(const QString &amount);

// Key filter of the number-only edits: keeps "-", ".", the digits, Backspace and Escape, and
// turns every other key into the null character, which the edit ignores.
void FilterNumericKey(QChar &key);
