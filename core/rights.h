#pragma once

#include <QString>

// The rights of the operator logged in, as the login's rights pass left them on the main
// frame's menu: an item it left enabled is granted. Without a main frame nothing is.
namespace Rights {

bool holds(const QString &item);

} // namespace Rights
