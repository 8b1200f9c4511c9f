/*
 * Sends prepared pages to a QPrinter. setupPrinter matches the paper to the first page's size, and
 * printWithDialog lets the operator choose printer, range and copies, then runs beforeSend and
 * sendPages. sendPages builds the order of page indexes from the range, copy count and collation,
 * and paints each page through paintPage at the printer's resolution. It throws ReportError when
 * the printer fails.
 */
#include "reportprint.h"

#include "reporterror.h"

#include "platform/ui/prompt.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace ReportPrint {

void setupPrinter(QPrinter &printer, const QSizeF &pageSize)
{
    printer.setFullPage(true);
    const bool landscape = pageSize.width() > pageSize.height();
    // A wide page such as 210 × 148.5 mm is passed as a 148.5 × 210 portrait size with landscape
    // orientation.
    const QSizeF portrait = landscape ? pageSize.transposed() : pageSize;
    printer.setPageSize(QPageSize(portrait, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void sendPages(QPrinter &printer, const PreparedReport &pages)
{
    if (pages.isEmpty())
        return;
    int first = 1;
    int last = int(pages.size());
    // A range applies only when one was chosen. toPage 0 means to the last page, and both ends are
    // clamped to the report.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return;
    // Copies the printer does not make itself are sent as often as asked.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    // Pages 1–2 in 2 copies give 0,1,0,1 when collated and 0,0,1,1 when not.
    QList<int> order;
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (int p = first; p <= last; ++p)
            for (int k = 0; k < (collate ? 1 : copies); ++k)
                order << p - 1;

    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("打印机无法开始打印"));
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < order.size(); ++i) {
        // A new page is started before every page but the first.
        if (i > 0 && !printer.newPage())
            throw ReportError(QStringLiteral("打印机无法换页"));
        paintPage(painter, pages.at(order.at(i)), pixelsPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("打印未能完成"));
}

bool printWithDialog(const PreparedReport &pages, QWidget *parent,
                     const std::function<void()> &beforeSend)
{
    if (pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(printer, pages.first().size);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog's range is limited to the report's pages.
    dialog.setMinMax(1, int(pages.size()));
    if (Prompt::execModal(&dialog) != QDialog::Accepted)
        return false;
    if (beforeSend)
        beforeSend();
    sendPages(printer, pages);
    return true;
}

} // namespace ReportPrint
