#pragma once

#include <QString>

// The rights of an operator: rows of yhqxb under the operator's code. They belong to that
// operator alone, so they follow a changed code and go with a deleted operator; otherwise a
// later operator given the old code would inherit them.
namespace OperatorGrants {

void insert(const QString &code, const QString &function, const QString &caption);
void removeAll(const QString &code);
void move(const QString &from, const QString &to);

} // namespace OperatorGrants
