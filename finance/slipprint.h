#pragma once

#include <QString>

class Dataset;
class QWidget;
class Report;
struct StatementSide;

// The slip of the current row of a ledger list, put alone into the slip print table for the
// slip templates: the amount in figures and in capitals, and the operator who prints it.
void StageLedgerSlip(Dataset &row);

// The slip template file of the side in the program folder.
QString SlipTemplatePath(const StatementSide &side);

// The preview of the staged slip. Printing a slip marks no document's work lines.
void PreviewLedgerSlip(Report &report, const StatementSide &side, QWidget *parent);
