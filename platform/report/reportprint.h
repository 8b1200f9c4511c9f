#pragma once

#include "preparedreport.h"

#include <functional>

class QPrinter;
class QWidget;

// Sending prepared pages to a printer.
namespace ReportPrint {

// Paper of the pages' size, drawn from its very corner.
void setupPrinter(QPrinter &printer, const QSizeF &pageSize);

// The pages in the printer's page range, as many copies as it asks for. Throws ReportError
// when the printer cannot start.
void sendPages(QPrinter &printer, const PreparedReport &pages);

// The print dialog, then the pages. beforeSend runs once the dialog is accepted and before
// any page is sent; what it throws ends the print. False when the dialog was cancelled or
// there is nothing to print.
bool printWithDialog(const PreparedReport &pages, QWidget *parent,
                     const std::function<void()> &beforeSend = {});

} // namespace ReportPrint
