#pragma once

#include <QString>

class Connection;

// A server database as the release before recorded versions left it: no version recorded, on
// SQLite its date-time columns declared "text", and money of older saves: document totals,
// partner totals and the debts on documents as plain sums of amounts finer than a cent. Its
// partners: supplier G7 with two stock-ins of 7 x 0.035 (RK1, RK2); customer K7 (opening debt
// 12.345 with its opening document) with two sales of 7 x 0.035 (CK1, CK2) and a free receipt
// of 0.005 the day before; customers K8 and K9 with openings of 0.005 and 2.675. The lines name
// goods M1 and P1 without making them. The documents are dated today.
namespace PreviousVersion {

// The declarations alone: no version recorded, (SQLite) date-time columns declared "text". A
// SQLite connection open meanwhile reads them once opened again.
void declare(Connection &server);

// The declarations and the rows.
void write(Connection &server);

// The rows an upgrade may change, as text, for telling whether anything changed.
QString snapshot(Connection &server);

} // namespace PreviousVersion
