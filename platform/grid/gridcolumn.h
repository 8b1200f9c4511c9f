#pragma once

#include <QString>
#include <QVariant>

// One column of a list grid, as a window declares it:
//   {.fieldName = "qcqkje", .title = "期初欠款", .width = 100,
//    .displayFormat = "0.00", .footer = GridColumn::Footer::Sum}
struct GridColumn
{
    enum class Footer { None, Sum, Count, Text };

    QString fieldName;
    QString title;
    int width = 80;
    bool visible = true;
    // Numbers: "0.00" fixed decimals, "0.##" at most two, "#,##0.00" thousands grouped.
    QString displayFormat;
    Footer footer = Footer::None;
    QString footerText; // shown when footer is Text
    // Not empty: the column is a tick box that the grid holds per value of this key field.
    QString tickKey;
    bool sortable = true;
    bool editable = false;
    // A number column without a display format: what is typed into it must read as a number.
    bool numeric = false;

    bool isTick() const { return !tickKey.isEmpty(); }
    bool isNumeric() const { return numeric || !displayFormat.isEmpty(); }
    // A value as this column shows it.
    QString format(const QVariant &value) const;
};
