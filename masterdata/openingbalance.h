#pragma once

#include <QDate>
#include <QString>

struct PartnerSide;

// What a partner's opening-balance document repeats of the partner.
struct OpeningPartner
{
    QString code;
    QString name;
    QString address;
    QString contact;
    QString phone;
};

// The opening-balance document of a supplier (a stock-in header and line) or of a customer (a
// sales header and line), both flagged sfqc = "Y": the debt that stood when the partner was
// taken into the system, dated so that the statements count it in the right period.
//
// Only the partner editors and the supplier delete call these, inside their own transaction.
// They touch nothing but the rows flagged "Y" of the given partner code: no other document is
// ever changed or replaced, and a new document takes a number no stored document holds.
// Database errors throw DbError.
namespace OpeningBalance {

// Brings the partner's document in line with its opening amount:
//  - amount 0: the document goes;
//  - none stored: one is written with a new number of `today` and the date `today`;
//  - stored with the same amount (to the cent): left exactly as it is;
//  - stored with another amount: rewritten in place, its number and date kept.
void write(const PartnerSide &side, const OpeningPartner &partner, double amount,
           const QDate &today = QDate::currentDate());

// Deletes the partner's document, line first.
void remove(const PartnerSide &side, const QString &code);

} // namespace OpeningBalance
