#pragma once

// The widths of the operator table's text columns, which the entry boxes keep to.
namespace OperatorColumns {
constexpr int CodeLength = 50; // userk.dm
constexpr int NameLength = 50; // userk.loginuser
} // namespace OperatorColumns
