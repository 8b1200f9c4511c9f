#pragma once

#include <QString>
#include <functional>

class ShownRow;

// Deletes on the server the row a list shows, and what `alongWith` deletes with it, in one
// transaction, while the row is stored as shown; otherwise deletes nothing and tells the
// operator that another workstation changed or deleted it. `refusal`, when given, is asked
// under the row's lock before anything is deleted: a text it returns keeps the row and is what
// the operator reads. Either way the caller shows the list anew. Throws DbError, with nothing
// deleted.
bool DeleteListedRow(const ShownRow &row, const std::function<void()> &alongWith = {},
                     const std::function<QString()> &refusal = {});
