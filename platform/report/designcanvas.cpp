/*
 * Draws a template's bands stacked downward, each below its title strip, and turns mouse input
 * into selection changes and edits of item rectangles. Item rectangles are kept in millimetres,
 * relative to their band's content area, and converted with pixelsPerMm. A press records the
 * item's rectangle and the pointer. Each move rewrites that rectangle directly in the template
 * from the total offset, and the release emits changed once if it differs. m_band and m_item are
 * -1 for none; a band with item -1 means the band itself is selected.
 */
#include "designcanvas.h"

#include "bandnames.h"
#include "preparedreport.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr double Zoom = 1.0;
constexpr double TitleHeight = 18; // pixels of a band's title strip
constexpr double Left = 16;        // pixels left of the content area
constexpr double Top = 8;
constexpr double Handle = 7; // pixels of the resize corner
constexpr double Grid = 0.5; // millimetres an item snaps to

double snapped(double mm)
{
    // Rounds to the nearest half millimetre: 12.3 gives round(24.6) * 0.5 = 12.5.
    return std::round(mm / Grid) * Grid;
}

} // namespace

DesignCanvas::DesignCanvas(ReportTemplate *report, QWidget *parent)
    : QWidget(parent), m_report(report)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::ClickFocus);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

double DesignCanvas::pixelsPerMm() const
{
    // At 96 dpi this is 96 / 25.4, about 3.78 pixels per millimetre.
    return Zoom * logicalDpiX() / 25.4;
}

double DesignCanvas::bandTop(int band) const
{
    // Returns the top of the band's content area, below its own title. Example: band 1 after a 20
    // mm band 0 at 96 dpi gives 8 + 18 + 75.6 + 18 = 119.6.
    double y = Top;
    for (int i = 0; i < band; ++i)
        y += TitleHeight + m_report->bands.at(i).height * pixelsPerMm();
    return y + TitleHeight;
}

QRectF DesignCanvas::bandRect(int band) const
{
    // Every band has the page's content width.
    const double width = m_report->page.contentRect().width() * pixelsPerMm();
    return QRectF(Left, bandTop(band), width, m_report->bands.at(band).height * pixelsPerMm());
}

QRectF DesignCanvas::itemRect(int band, int item) const
{
    const QRectF r = m_report->bands.at(band).items.at(item).rect;
    const double s = pixelsPerMm();
    // The item's millimetre origin is the band's content area at (Left, bandTop).
    return QRectF(Left + r.x() * s, bandTop(band) + r.y() * s, r.width() * s, r.height() * s);
}

QSize DesignCanvas::sizeHint() const
{
    const int bands = int(m_report->bands.size());
    // With no bands the canvas is just the two top margins high.
    const double height = bands == 0 ? Top : bandTop(bands - 1) + bandRect(bands - 1).height();
    return QSize(int(Left * 2 + m_report->page.contentRect().width() * pixelsPerMm()),
                 int(height + Top));
}

void DesignCanvas::refresh()
{
    // Resets the selection when the template no longer has the selected band or item. A band
    // selected without an item stays selected.
    if (m_band >= m_report->bands.size() ||
        (m_band >= 0 && m_item >= m_report->bands.at(m_band).items.size())) {
        m_band = -1;
        m_item = -1;
    }
    resize(sizeHint());
    update();
}

void DesignCanvas::select(int band, int item)
{
    // Reselecting the current selection repaints nothing and emits nothing.
    if (band == m_band && item == m_item)
        return;
    m_band = band;
    m_item = item;
    update();
    emit selectionChanged();
}

QString DesignCanvas::itemCaption(const ReportItem &item) const
{
    if (item.kind == ItemKind::Field)
        return QStringLiteral("[%1.%2]").arg(item.dataset, item.field);
    return item.text;
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double s = pixelsPerMm();
    for (int b = 0; b < m_report->bands.size(); ++b) {
        const ReportBand &band = m_report->bands.at(b);
        const QRectF area = bandRect(b);
        const QRectF title(area.left(), area.top() - TitleHeight, area.width(), TitleHeight);
        painter.fillRect(title,
                         b == m_band && m_item < 0 ? QColor(120, 160, 220) : QColor(200, 200, 200));
        painter.setPen(Qt::black);
        QString caption = BandNames::caption(band.kind);
        if (!band.dataset.isEmpty())
            caption += QStringLiteral("：") + band.dataset;
        painter.drawText(title.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        painter.fillRect(area, Qt::white);
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItem &item = band.items.at(i);
            const QRectF r = itemRect(b, i);
            painter.setPen(QPen(Qt::lightGray, 1, Qt::DotLine));
            painter.drawRect(r);
            painter.setPen(item.kind == ItemKind::Field ? Qt::darkBlue : Qt::black);
            paintItem(painter, r, item.style, itemCaption(item), s);
            if (b == m_band && i == m_item) {
                painter.setPen(QPen(Qt::blue, 2));
                painter.drawRect(r);
                painter.fillRect(
                    QRectF(r.bottomRight() - QPointF(Handle, Handle), QSizeF(Handle, Handle)),
                    Qt::blue);
            }
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    m_drag = Drag::None;
    m_dragged = false;
    for (int b = 0; b < m_report->bands.size(); ++b) {
        // Items are tried from last to first, so where items overlap the one drawn last wins.
        for (int i = int(m_report->bands.at(b).items.size()) - 1; i >= 0; --i) {
            const QRectF r = itemRect(b, i);
            // Widened by one pixel at the right and bottom, matching the corner square below,
            // which is one pixel larger than the drawn handle.
            if (!r.adjusted(0, 0, 1, 1).contains(at))
                continue;
            select(b, i);
            const QRectF corner(r.bottomRight() - QPointF(Handle, Handle),
                                QSizeF(Handle + 1, Handle + 1));
            m_drag = corner.contains(at) ? Drag::Resize : Drag::Move;
            m_dragStart = at;
            // Moves are computed from this rectangle and the total offset, so snapping never
            // accumulates over many small moves.
            m_startRect = m_report->bands.at(b).items.at(i).rect;
            return;
        }
        // This band's own items were already tried, so a press here falls on its title or free
        // space.
        const QRectF area = bandRect(b).adjusted(0, -TitleHeight, 0, 0);
        if (area.contains(at)) {
            select(b, -1);
            return;
        }
    }
    // A press outside every band clears the selection.
    select(-1, -1);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Only a selected item drags; a selected band does not.
    if (m_drag == Drag::None || m_band < 0 || m_item < 0)
        return;
    // The pointer's offset in millimetres: 38 pixels at 96 dpi is about 10 mm.
    const QPointF delta = (event->position() - m_dragStart) / pixelsPerMm();
    QRectF &rect = m_report->bands[m_band].items[m_item].rect;
    if (m_drag == Drag::Move) {
        // Kept at or right of and below the band's origin, but not limited at its right or bottom
        // edge.
        rect.moveTopLeft(QPointF(std::max(0.0, snapped(m_startRect.x() + delta.x())),
                                 std::max(0.0, snapped(m_startRect.y() + delta.y()))));
    } else {
        // Never smaller than one grid step of 0.5 mm.
        rect.setSize(QSizeF(std::max(Grid, snapped(m_startRect.width() + delta.x())),
                            std::max(Grid, snapped(m_startRect.height() + delta.y()))));
    }
    // Dragging back to the starting place counts as no change.
    m_dragged = rect != m_startRect;
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // changed is emitted once per press and release, not on every move.
    const bool dragged = m_dragged;
    m_drag = Drag::None;
    m_dragged = false;
    if (dragged)
        emit changed();
}
