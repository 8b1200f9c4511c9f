#pragma once

#include <QString>
#include <exception>

// What the operator reads when a save waited longer than its bound for a partner that
// another workstation holds (one that died in the middle of a save holds it until the server
// ends its session). Nothing was written.
QString PartnerBusyMessage();

// The program's handler of the errors that end an action: opens a lost server connection again
// and tells the operator in Chinese what happened and what is stored. A server's own text,
// which may be English, comes only as a detail on a line of its own.
void ReportFailure(const std::exception &error);
