#pragma once

struct DocHeader;
struct WorkLines;

// The last check before a save writes anything, whatever road the values came by: the date,
// the amount paid, each line's quantity, price and amount, and the totals must be values the
// program stores. Throws std::runtime_error naming the box or the line and column.
void CheckDocumentValues(const DocHeader &header, const WorkLines &lines);
