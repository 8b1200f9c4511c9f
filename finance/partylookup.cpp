/*
 * Looks up a party of one statement side from typed text in the shared partner dataset qkhcx. When
 * several parties match, the operator picks one in that side's picker dialog. The result says
 * whether anything matched and carries the chosen party's code, name and phone.
 */
#include "partylookup.h"

#include "statementside.h"

#include "core/dbware.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompt.h"

namespace {

// Opens the customer picker or the supplier picker modally and reports whether the operator
// confirmed. The chosen fields are read afterwards from qkhcx's current row.
bool pickAmongSeveral(QWidget *owner, Side side)
{
    if (side == Side::Customer) {
        TFormdckhqmv picker(owner);
        return Prompt::execModal(&picker) == Prompt::Yes;
    }
    TFormdcgysqmv picker(owner);
    return Prompt::execModal(&picker) == Prompt::Yes;
}

} // namespace

PartyLookup LookUpParty(QWidget *owner, const StatementSide &side, const QString &text)
{
    Dataset *q = dbhouse->qkhcx;
    q->close();
    q->clearParameters();
    q->setSql(
        QStringLiteral("select * from %1 where %2 like :%2 or %3 like :%3 or pyzjh like "
                       ":pyzjh order by %3 ")
            .arg(side.account.partnerTable, side.account.partnerKey, side.account.nameColumn));
    const QString inside = QLatin1Char('%') + text + QLatin1Char('%');
    // The code must begin with the text, while the name and the initials may contain it anywhere.
    // For text "12", the code is matched against "12%" and the name against "%12%".
    q->setParameter(side.account.partnerKey, text + QLatin1Char('%'));
    q->setParameter(side.account.nameColumn, inside);
    q->setParameter(QStringLiteral("pyzjh"), inside);
    q->open();
    PartyLookup found;
    found.matched = !q->isEmpty();
    // A single row is taken without a picker. A cancelled picker leaves chosen empty while matched
    // stays true, which lets callers tell "nothing found" from "no choice made".
    if (found.matched && (q->recordCount() == 1 || pickAmongSeveral(owner, side.side)) &&
        q->isActive() && !q->isEmpty())
        found.chosen = ChosenParty{q->field(side.account.partnerKey).asString(),
                                   q->field(side.account.nameColumn).asString(),
                                   q->field(QStringLiteral("lxdh")).asString()};
    q->close();
    return found;
}
