#pragma once

#include <QString>

class Dataset;

// The print kind of printouts that have no work lines (slips, statements): a print from their
// preview marks nothing, whatever document was previewed before.
constexpr int PrintKindNone = 55;

// Marks the work lines of a document printed, for the print kinds that have work lines: 1,
// 5 (sales, by `xsdh`) and 6 (stock-in, by `ddbh`). Any other kind marks nothing. Runs on the
// local connection's update dataset; a failing statement throws DbError.
void MarkPrinted(Dataset &qupdy, int kind, const QString &docNo);

// The same for the document last put into a preview (`PrintDocKind`, `PrintDocNo`), on the
// data module's `qupdy`: the step the preview's print command runs.
void MarkPrinted();
