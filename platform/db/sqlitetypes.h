#pragma once

// The declared type of date-time columns in SQLite files. Their values are text in one fixed
// form (text affinity); the name tells them from text columns, whose values are read as they
// were stored, whatever their shape.
inline constexpr char SqliteDateTimeType[] = "datetime text";
