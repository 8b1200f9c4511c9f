#pragma once

#include <QString>
#include <optional>

class QWidget;
struct StatementSide;

// A party of the side as the statement and slip boxes take it.
struct ChosenParty
{
    QString code;
    QString name;
    QString phone;
};

// What a typed text in a party box found.
struct PartyLookup
{
    bool matched = false;              // some party's code, name or initials matched
    std::optional<ChosenParty> chosen; // the one match, or the one picked among several
};

// The parties whose code begins with the text or whose name or initials contain it, in the
// shared partner dataset qkhcx. One match is taken as it is; several open the side's picker
// (customers or suppliers) over them, and the operator's choice is taken. qkhcx is closed
// afterwards.
PartyLookup LookUpParty(QWidget *owner, const StatementSide &side, const QString &text);
