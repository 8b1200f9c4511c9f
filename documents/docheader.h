#pragma once

#include <QDate>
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

// The value of a header column of the kind, for the header row (operator = DocumentMaker) or
// for the stamp into the work lines (operator = OperatorName).
QVariant HeaderColumnValue(const DocKind &kind, const DocHeader &header, const QString &column,
                           const QString &operatorName);
