/*
 * Describes each header field once and answers column questions for any kind from that one table.
 * DocHeaderFields builds the list on its first call as a function-local static, so every caller
 * shares one copy, kept in the order the editor fills its boxes. columnOf resolves a field's
 * server column either from a fixed name or from the kind's callback. isKeptBy drops the Debt and
 * Paid fields for kinds without debts. HeaderColumnValue first scans the table for a matching
 * column, then falls back to a few fixed columns that have no box.
 */
#include "docheader.h"

#include "dockind.h"

#include "core/pinyin.h"

QString DocHeaderField::columnOf(const DocKind &kind) const
{
    // A field carries either a fixed column or a kindColumn callback, and the callback wins, so
    // the order, number and paid columns follow the kind.
    return kindColumn ? kindColumn(kind) : QLatin1String(column);
}

bool DocHeaderField::isKeptBy(const DocKind &kind) const
{
    // Every other type is kept by every kind; Debt and Paid need the kind's account to have a
    // total column.
    return (type != Type::Debt && type != Type::Paid) || kind.hasDebt();
}

const QList<DocHeaderField> &DocHeaderFields()
{
    using Type = DocHeaderField::Type;
    // Built once on the first call and shared. readHeader and HeaderColumnValue walk it in this
    // order, so for a column listed twice the first entry decides.
    static const QList<DocHeaderField> fields{
        {.type = Type::Text,
         .box = "Edit9",
         .kindColumn = [](const DocKind &kind) { return kind.orderColumn; },
         .text = &DocHeader::orderNumber},
        {.type = Type::Date, .box = "Edit1", .column = "drq"},
        {.type = Type::Text,
         .box = "Edit2",
         .kindColumn = [](const DocKind &kind) { return kind.keyColumn; },
         .text = &DocHeader::number},
        {.type = Type::Text, .box = "Edit21", .column = "khbh", .text = &DocHeader::partnerCode},
        {.type = Type::Text, .box = "Edit3", .column = "khmc", .text = &DocHeader::partnerName},
        {.type = Type::Text, .box = "Edit4", .column = "lxr", .text = &DocHeader::contact},
        {.type = Type::Text, .box = "Edit16", .column = "lxdh", .text = &DocHeader::phone},
        {.type = Type::Text, .box = "Edit5", .column = "khdz", .text = &DocHeader::address},
        {.type = Type::Text, .box = "Edit19", .column = "htbh", .text = &DocHeader::contract},
        {.type = Type::Text, .box = "Edit20", .column = "bzsm", .text = &DocHeader::remark},
        {.type = Type::Choice, .box = "ComboBox4", .column = "ywy", .text = &DocHeader::salesman},
        {.type = Type::Listed, .box = "ComboBox1", .column = "ckmc", .text = &DocHeader::warehouse},
        {.type = Type::Choice,
         .box = "ComboBox5",
         .column = "skfs",
         .text = &DocHeader::settlement},
        {.type = Type::Debt, .box = "Edit17", .column = "yqqzje", .amount = &DocHeader::debtBefore},
        {.type = Type::Amount, .box = "Edit22", .column = "je", .amount = &DocHeader::amount},
        {.type = Type::Paid,
         .box = "Edit57",
         .kindColumn = [](const DocKind &kind) { return kind.account.paidHeaderColumn; },
         .amount = &DocHeader::paid},
        {.type = Type::Debt, .box = "Edit23", .column = "ljqkje", .amount = &DocHeader::debtAfter},
    };
    return fields;
}

QVariant HeaderColumnValue(const DocKind &kind, const DocHeader &header, const QString &column,
                           const QString &operatorName)
{
    for (const DocHeaderField &field : DocHeaderFields()) {
        // The Date field is matched by its fixed column only. Amount, Debt and Paid entries never
        // match inside this loop.
        if (field.type == DocHeaderField::Type::Date && column == QLatin1String(field.column))
            return header.date;
        // Text fields match through columnOf, so the order and number columns are compared under
        // whatever names the kind gives them.
        if (field.isText() && column == field.columnOf(kind))
            return header.*field.text;
    }
    // These are columns with no box: initials derived from the partner name, the operator passed
    // in, a fixed sale type, zero doubles for se and llje, and an integer zero for jf.
    if (column == QLatin1String("pyzjh") || column == QLatin1String("khpyzjh"))
        return GetPinyinInitials(header.partnerName);
    if (column == QLatin1String("czy"))
        return operatorName;
    if (column == QLatin1String("xslx"))
        return QStringLiteral("批发");
    if (column == QLatin1String("se") || column == QLatin1String("llje"))
        return 0.0;
    if (column == QLatin1String("jf"))
        return 0;
    // Any other column yields a null QVariant, including an Amount, Debt or Paid column such as je
    // or yqqzje.
    return {};
}
