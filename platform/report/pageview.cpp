/*
 * Draws one prepared page scaled by the zoom and the screen's logical resolution, inside a grey
 * border. It can lay a translucent highlight over one rectangle given in page millimetres. Each
 * setter resizes or repaints the widget so a scroll area follows the new size.
 */
#include "pageview.h"

#include <QPainter>

namespace {
constexpr int Border = 12; // grey space around the page
}

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PageView::setPage(const PreparedPage *page)
{
    // A new page drops the old mark, because the mark's millimetres belong to the previous page.
    m_page = page;
    m_mark = QRectF();
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

void PageView::setMark(const QRectF &rect)
{
    m_mark = rect;
    update();
}

double PageView::pixelsPerMm() const
{
    // At zoom 1 and 96 dpi this is 96 / 25.4 ≈ 3.78 pixels per mm, so a 210 mm wide page is about
    // 794 pixels wide.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize PageView::sizeHint() const
{
    if (!m_page)
        return QSize(2 * Border, 2 * Border);
    const QSizeF s = m_page->size * pixelsPerMm();
    // The widths are truncated, not rounded: 793.7 pixels plus 2 × 12 gives 817.
    return QSize(int(s.width()) + 2 * Border, int(s.height()) + 2 * Border);
}

void PageView::paintEvent(QPaintEvent *)
{
    if (!m_page)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = pixelsPerMm();
    const QPointF origin(Border, Border);
    paintPage(painter, *m_page, scale, origin);
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(origin, m_page->size * scale));
    // The mark is filled after the page is painted, so the translucent yellow lies over the item's
    // text.
    if (!m_mark.isEmpty()) {
        QColor mark(Qt::yellow);
        mark.setAlpha(110);
        painter.fillRect(QRectF(origin + m_mark.topLeft() * scale, m_mark.size() * scale), mark);
    }
}
