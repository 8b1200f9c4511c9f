/*
 * Renders prepared pages with a QPainter, for any device. paintPage fills the page white and
 * places each item by converting its millimetres to device pixels. paintItem draws the item's
 * frame sides and then its wrapped text. Font sizes are derived from the millimetre scale, not
 * from the device's resolution, so text keeps its size on screen and paper.
 */
#include "preparedreport.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace {

// Inner space between a frame and its text.
constexpr double TextPadding = 0.6;

} // namespace

QStringList PreparedPage::texts() const
{
    QStringList list;
    for (const PreparedItem &item : items)
        list << item.text;
    return list;
}

void paintItem(QPainter &painter, const QRectF &r, const ItemStyle &style, const QString &text,
               double pixelsPerMm)
{
    // The frame pen replaces the caller's pen, so the caller's pen is kept here for the text.
    const QPen textPen = painter.pen();
    if (style.frame != 0) {
        QPen pen(Qt::black);
        // Frames are at least one pixel wide: 0.1 mm at 3.78 px/mm would be 0.38 pixels and is
        // drawn as 1.
        pen.setWidthF(std::max(1.0, style.frameWidth * pixelsPerMm));
        painter.setPen(pen);
        if (style.frame & FrameLeft)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (style.frame & FrameTop)
            painter.drawLine(r.topLeft(), r.topRight());
        if (style.frame & FrameRight)
            painter.drawLine(r.topRight(), r.bottomRight());
        if (style.frame & FrameBottom)
            painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (text.isEmpty())
        return;
    painter.setPen(textPen);
    // Point sizes are relative to the device's resolution; convert through pixels.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    QFont font(style.font.family);
    // At 96 dpi and 3.78 px/mm the factor is 3.78 × 25.4 / 96 ≈ 1, so a 10 pt font stays 10 pt. A
    // 600 dpi printer at about 23.6 px/mm gives the same factor.
    font.setPointSizeF(style.font.size * pixelsPerMm * 25.4 / dpi);
    font.setBold(style.font.bold);
    font.setItalic(style.font.italic);
    font.setUnderline(style.font.underline);
    painter.setFont(font);
    // The padding is horizontal only, keeping text clear of the left and right frame lines.
    const double pad = TextPadding * pixelsPerMm;
    painter.drawText(r.adjusted(pad, 0, -pad, 0), int(style.alignment) | Qt::TextWordWrap, text);
}

void paintPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm,
               const QPointF &origin)
{
    // save and restore keep the pen, font and brush changes inside this call.
    painter.save();
    painter.fillRect(QRectF(origin, page.size * pixelsPerMm), Qt::white);
    for (const PreparedItem &item : page.items) {
        const QRectF r(origin + item.rect.topLeft() * pixelsPerMm, item.rect.size() * pixelsPerMm);
        // The pen is reset for each item because paintItem draws text in the painter's current
        // pen.
        painter.setPen(Qt::black);
        paintItem(painter, r, item.style, item.text, pixelsPerMm);
    }
    painter.restore();
}
