#pragma once

#include "platform/grid/gridcolumn.h"

#include <QList>
#include <QString>

// The employees whose name or phone begins with the text, by name, into qywycx (all of them for
// an empty text). The employee list and the employee picker search alike.
void SearchEmployees(const QString &text);

// The columns of an employee grid: number, name and phone, with the identity card number and
// the address when `full`.
QList<GridColumn> EmployeeColumns(bool full);
