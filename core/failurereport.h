#pragma once

#include <QString>
#include <exception>

class DbError;

// What the operator reads when a save waited longer than its bound for a partner that
// another workstation holds (one that died in the middle of a save holds it until the server
// ends its session). Nothing was written.
QString PartnerBusyMessage();
// The same when the save waited for a goods' stock row that another workstation's save of a
// document with that goods holds (StockRowBusy).
QString GoodsBusyMessage();
// Of the two, the one that names what the save waited for.
QString SaveBusyMessage(const DbError &error);

// A refusal by the database for the operator: `lead` tells in Chinese what failed and ends where
// the reason goes. A reason of the program's own, Chinese, follows it; a server's own text, which
// may be English, comes after `advice` (or a plain "refused"), as a detail on a line of its own.
QString RefusalMessage(const QString &lead, const DbError &error, const QString &advice = {});

// The program's handler of the errors that end an action: opens a lost server connection again
// and tells the operator in Chinese what happened and what is stored. A server's own text,
// which may be English, comes only as a detail on a line of its own.
void ReportFailure(const std::exception &error);
