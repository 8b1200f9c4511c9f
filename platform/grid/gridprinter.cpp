/*
 * Prints a list grid as a paged report through a QPainter on a QPrinter, or shows it in a print
 * preview that calls the same printing each time it renders. print loads all rows and turns the
 * shown columns' screen widths into printer widths fitted to the page. It then uses startPage to
 * draw each page's title, optional rules and column titles. After that it draws one bordered row
 * of cells per model row and, when any column has a footer, one footer row at the end. PageWriter
 * draws one such row of cells; it holds references to the painter and the column list, so both
 * must outlive it.
 */
#include "gridprinter.h"

#include "gridmodel.h"
#include "gridview.h"
#include "listgrid.h"
#include "platform/ui/prompt.h"

#include <QFontInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>

namespace {

// "宋体" is what printouts have always asked for. Where it is missing, Latin text keeps the
// grid's own face and Chinese text takes the CJK face installed with the program.
const QString CjkFamily = QStringLiteral("Noto Sans CJK SC");

// A shown model column and the width it takes on paper, in the painter's unscaled units.
struct PrintColumn
{
    int column;
    qreal width;
};

class PageWriter
{
public:
    PageWriter(QPainter &painter, const QList<PrintColumn> &columns, const QFont &body,
               qreal rowHeight)
        : m_painter(painter), m_columns(columns), m_body(body), m_rowHeight(rowHeight)
    {}

    // Draws one row of bordered cells from the left edge at height y, asking for text and
    // alignment by model column. Each cell's text goes on one line: newlines become spaces and
    // carriage returns are dropped. The text is cut with an ellipsis to the cell's width, less
    // half an average character of padding on each side.
    void cells(qreal y, const std::function<QString(int)> &text,
               const std::function<Qt::Alignment(int)> &alignment, bool bold)
    {
        QFont font = m_body;
        font.setBold(bold);
        m_painter.setFont(font);
        // Measured against the printer, so that elision works with the text as printed, not as on
        // screen.
        const QFontMetricsF metrics(font, m_painter.device());
        const qreal pad = metrics.averageCharWidth() / 2;
        qreal x = 0;
        for (int i = 0; i < m_columns.size(); ++i) {
            const QRectF cell(x, y, m_columns.at(i).width, m_rowHeight);
            m_painter.drawRect(cell);
            QString shown = text(m_columns.at(i).column);
            shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
            m_painter.drawText(cell.adjusted(pad, 0, -pad, 0), alignment(m_columns.at(i).column),
                               metrics.elidedText(shown, Qt::ElideRight, cell.width() - 2 * pad));
            x += cell.width();
        }
    }

private:
    QPainter &m_painter;
    const QList<PrintColumn> &m_columns;
    QFont m_body;
    qreal m_rowHeight;
};

} // namespace

GridPrinter::GridPrinter(ListGrid *grid, QObject *owner) : QObject(owner), m_grid(grid) {}

int GridPrinter::print(QPrinter *printer)
{
    GridModel &model = *m_grid->model();
    // All rows are loaded first, so that rowCount below covers the whole list and not just the
    // rows fetched so far.
    model.fetchAll();
    QPainter painter;
    // When printing cannot start, the operator is told and 0 pages are reported; the message names
    // the output file when printing to a file and the printer otherwise.
    if (!painter.begin(printer)) {
        Prompt::message(QStringLiteral("操作失败：无法开始打印（%1）")
                            .arg(printer->outputFileName().isEmpty() ? printer->printerName()
                                                                     : printer->outputFileName()));
        return 0;
    }
    const QRectF page(QPointF(0, 0), printer->pageRect(QPrinter::DevicePixel).size());

    // Column widths from the screen to the printer, then fitted to the page width: a wide
    // grid is scaled down as a whole, a narrow one has its columns widened.
    const qreal dots = printer->resolution() / 96.0;
    QList<PrintColumn> columns;
    qreal total = 0;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (!model.columns().at(c).visible)
            continue;
        columns.append({c, m_grid->columnWidth(c) * dots});
        total += columns.last().width;
    }
    // With no shown column, or no width among them, nothing is drawn and 0 is returned.
    if (columns.isEmpty() || total <= 0)
        return 0;
    // Take a page 4800 dots wide. If the shown columns add up to 6000, scale is 0.8 and the widths
    // stay as they are, with the whole drawing shrunk to fit. If they add up to 3000, scale is 1
    // and every width grows by 1.6. Either way the columns add up to the page width divided by
    // scale.
    const qreal scale = std::min<qreal>(1, page.width() / total);
    for (PrintColumn &column : columns)
        column.width *= page.width() / scale / total;
    painter.scale(scale, scale);
    // Height and width in the scaled units, so a scaled-down page holds proportionally more rows.
    const qreal pageHeight = page.height() / scale;
    const qreal pageWidth = page.width() / scale;

    QFont body = m_grid->view()->font();
    // QFontInfo gives the family the grid's font really resolved to; that family goes first, with
    // the CJK face behind it for characters it lacks.
    const QString latin = QFontInfo(body).family();
    body.setFamilies({latin, CjkFamily});
    QFont titleFont;
    titleFont.setFamilies({QStringLiteral("宋体"), latin, CjkFamily});
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    // A row is one and a half lines of the body font as measured on the printer; the title band is
    // 1.6 lines of the 12 point title font.
    const qreal rowHeight = QFontMetricsF(body, printer).height() * 1.5;
    const qreal titleHeight = QFontMetricsF(titleFont, printer).height() * 1.6;
    // Three screen pixels in printer dots: the space between double rules and, doubled, the space
    // below the rules.
    const qreal lineGap = 3 * dots;
    PageWriter writer(painter, columns, body, rowHeight);
    // Returns, for one row, a function giving each column's alignment from the model's
    // TextAlignmentRole. The row is copied in because the outer call's parameter is gone once it
    // returns.
    auto alignment = [&](int row) {
        return [&, row](int column) {
            return Qt::Alignment(
                model.data(model.index(row, column), Qt::TextAlignmentRole).toInt());
        };
    };

    int pages = 0;
    qreal y = 0;
    // Opens a page, calling newPage only from the second page on, since the printer starts on the
    // first. It draws the title band, then no rule, one rule or two rules lineGap apart, two gaps
    // below them, and the bold centred column titles. It leaves y just under the titles.
    auto startPage = [&] {
        if (pages > 0)
            printer->newPage();
        ++pages;
        // Lines half a screen pixel thick.
        painter.setPen(QPen(Qt::black, dots / 2));
        painter.setFont(titleFont);
        painter.drawText(QRectF(0, 0, pageWidth, titleHeight), Qt::AlignCenter, m_title);
        y = titleHeight;
        if (m_lineType != LineType::None) {
            painter.drawLine(QPointF(0, y), QPointF(pageWidth, y));
            if (m_lineType == LineType::Double) {
                y += lineGap;
                painter.drawLine(QPointF(0, y), QPointF(pageWidth, y));
            }
        }
        y += lineGap * 2;
        writer.cells(
            y, [&](int column) { return model.columns().at(column).title; },
            [](int) { return Qt::AlignCenter; }, true);
        y += rowHeight;
    };

    startPage();
    for (int row = 0; row < model.rowCount(); ++row) {
        // A row that would reach past the page's bottom goes on a new page, under repeated titles.
        if (y + rowHeight > pageHeight)
            startPage();
        writer.cells(
            y, [&](int column) { return model.text(row, column); }, alignment(row), false);
        y += rowHeight;
    }
    bool footer = false;
    // The footer row is printed only when some column has a footer, the same test ListGrid uses
    // for showing its footer.
    for (const GridColumn &column : model.columns())
        footer = footer || column.footer != GridColumn::Footer::None;
    if (footer) {
        if (y + rowHeight > pageHeight)
            startPage();
        writer.cells(
            y, [&](int column) { return model.footerText(column); },
            [&](int column) {
                return model.columns().at(column).footer == GridColumn::Footer::Text
                           ? Qt::AlignLeft | Qt::AlignVCenter
                           : Qt::AlignRight | Qt::AlignVCenter;
            },
            false);
    }
    painter.end();
    // pages counts every page started, so it is the number of sheets printed.
    return pages;
}

int GridPrinter::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(m_orientation);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowState(Qt::WindowMaximized);
    // Each time the dialog needs its pages it emits paintRequested with its printer, and print
    // draws them all afresh.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &GridPrinter::print);
    // Returns what Prompt::execModal returns for the dialog.
    return Prompt::execModal(&dialog);
}
