#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

struct DocKind;

// The header of the document in an editor: what its boxes hold, whatever the kind calls the
// columns. The services turn it into the kind's columns.
struct DocHeader
{
    QString number;
    QDate date;
    QString partnerCode;
    QString partnerName;
    QString contact;
    QString phone;
    QString address;
    QString remark;
    QString salesman;
    QString contract;
    QString orderNumber;
    QString warehouse;
    QString settlement;
    double debtBefore = 0;
    double amount = 0;
    double paid = 0;
    double debtAfter = 0;
    // Which stored version of the number this is: the token its save wrote (empty on documents
    // saved before tokens were written).
    QString version;
};

// One field of the header, the one description that saving, loading and showing read: its
// DocHeader member, its column on the server and its box in the editor (listed in doceditor.h).
struct DocHeaderField
{
    enum class Type {
        Text,   // a line box
        Choice, // a combo box that takes any text
        Listed, // a combo box that shows a stored text only when it lists it
        Date,
        Amount,
        Debt, // shown rounded to cents; kept only by a kind with debts
        Paid, // kept only by a kind with debts; the editor shows it from the ledger
    };
    Type type;
    const char *box;
    const char *column = nullptr; // empty: the kind names it (kindColumn)
    QString (*kindColumn)(const DocKind &kind) = nullptr;
    QString DocHeader::*text = nullptr;  // Text, Choice, Listed
    double DocHeader::*amount = nullptr; // Amount, Debt, Paid

    QString columnOf(const DocKind &kind) const;
    // Whether the kind's header table has the column.
    bool isKeptBy(const DocKind &kind) const;
    bool isText() const { return text != nullptr; }
};

// In the order the editor fills its boxes.
const QList<DocHeaderField> &DocHeaderFields();

// The value of a header column of the kind, for the header row (operator = DocumentMaker) or
// for the stamp into the work lines (operator = OperatorName).
QVariant HeaderColumnValue(const DocKind &kind, const DocHeader &header, const QString &column,
                           const QString &operatorName);
