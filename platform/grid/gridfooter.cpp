/*
 * Paints a footer strip under a QTableView and lines each cell up with the header section of the
 * same column. Section resizes, header geometry changes and horizontal scrolling all repaint it.
 * The model's footerChanged repaints at once, then asks the model for totals on a zero-delay timer
 * if they are still unknown. Painting shows the model's totals when they are known and only the
 * fixed texts otherwise, so a paint never starts the totals work itself.
 */
#include "gridfooter.h"

#include "gridmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

GridFooter::GridFooter(QTableView *view, GridModel *model, QWidget *parent)
    : QWidget(parent), m_view(view), m_model(model)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // Totals of a long list take a statement of their own: the rows are painted first and
    // the totals follow once the change that invalidated them is over.
    connect(model, &GridModel::footerChanged, this, [this] {
        update();
        QTimer::singleShot(0, this, [this] {
            // By the time the timer fires, something else may already have worked the totals out,
            // and then nothing is recomputed. footerText(0) is called only because it computes the
            // totals for all columns at once.
            if (!m_model->hasFooterTotals()) {
                m_model->footerText(0);
                update();
            }
        });
    });
}

QSize GridFooter::sizeHint() const
{
    // The height is one text line plus 8 pixels of padding; a width of 0 leaves the width to the
    // layout.
    return {0, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QHeaderView *header = m_view->horizontalHeader();
    // This maps the viewport's left edge into the footer's coordinates, using the parent-relative
    // x of the view and of the footer. For example, a viewport at 20 inside a view at x 0, with
    // the footer at x 0, gives 20.
    const int left = m_view->viewport()->geometry().x() + m_view->x() - x();
    const int right = left + m_view->viewport()->width();
    painter.setClipRect(QRect(left, 0, right - left, height()));
    painter.setPen(palette().color(QPalette::Mid));
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // sectionViewportPosition already takes the horizontal scroll into account, so the footer
        // cells move with the columns. A cell that lies wholly outside the viewport is skipped.
        const QRect cell(left + header->sectionViewportPosition(column), 0,
                         header->sectionSize(column), height());
        if (cell.right() < left || cell.left() > right)
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const GridColumn &declared = m_model->columns().at(column);
        const QString text =
            m_model->hasFooterTotals()
                ? m_model->footerText(column)
                : (declared.footer == GridColumn::Footer::Text ? declared.footerText : QString());
        if (text.isEmpty())
            continue;
        // Sums and counts align right like numbers, and fixed texts align left.
        const bool total = declared.footer != GridColumn::Footer::Text;
        painter.setPen(palette().color(QPalette::ButtonText));
        // The 4-pixel inset on each side is why 8 pixels are taken off the width used for eliding.
        painter.drawText(cell.adjusted(4, 0, -4, 0),
                         Qt::AlignVCenter | (total ? Qt::AlignRight : Qt::AlignLeft),
                         fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
    }
}
