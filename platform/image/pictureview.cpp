/*
 * A scroll area whose child canvas is resized to picture size × zoom and paints the
 * offset-adjusted picture stretched over itself. PictureCanvas reads the view's fields directly as
 * a friend and converts between canvas and picture pixels using the zoom, so the selection is
 * stored in picture pixels and redrawn correctly at any zoom. setImage and setOffsets keep m_shown
 * in step with m_image, and fit mode recomputes the zoom on each picture change and on each
 * resize.
 */
#include "pictureview.h"

#include "imageprocessing.h"

#include <QMouseEvent>
#include <QPainter>

class PictureCanvas : public QWidget
{
public:
    explicit PictureCanvas(PictureView *view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_view->m_shown.isNull())
            return;
        p.drawImage(rect(), m_view->m_shown);
        if (!m_view->m_selection.isEmpty()) {
            p.setPen(QPen(Qt::red, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            // toCanvas gives the rectangle's outer edges; the −1 moves the outline onto the last
            // covered pixel.
            p.drawRect(toCanvas(m_view->m_selection).adjusted(0, 0, -1, -1));
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && !m_view->m_image.isNull()) {
            m_origin = toPicture(event->position().toPoint());
            m_dragging = true;
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging)
            m_view->setSelection(
                QRect(m_origin, toPicture(event->position().toPoint())).normalized());
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_dragging && event->button() == Qt::LeftButton)
            m_dragging = false;
    }

private:
    double scale() const { return m_view->m_zoom / 100.0; }
    QPoint toPicture(const QPoint &p) const
    {
        // Coordinates are truncated: at zoom 50, canvas point (101, 40) becomes picture point
        // (202, 80).
        return QPoint(int(p.x() / scale()), int(p.y() / scale()));
    }
    QRect toCanvas(const QRect &r) const
    {
        // right() + 1 and bottom() + 1 take the far edges of the last pixels. Example: at zoom
        // 200, the 1×1 selection at (10, 10) spans canvas 20 to 22.
        return QRect(QPoint(int(r.left() * scale()), int(r.top() * scale())),
                     QPoint(int((r.right() + 1) * scale()), int((r.bottom() + 1) * scale())));
    }

    PictureView *m_view;
    QPoint m_origin;
    bool m_dragging = false;
};

PictureView::PictureView(QWidget *parent) : QScrollArea(parent), m_canvas(new PictureCanvas(this))
{
    setWidget(m_canvas);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

void PictureView::setImage(const QImage &image)
{
    m_image = image;
    // The stored offsets are applied to each new picture, so they survive a change of picture.
    ImageProcessing::applyOffsets(m_image, m_shown, m_offsets[0], m_offsets[1], m_offsets[2]);
    if (m_image.isNull())
        m_shown = QImage();
    if (m_fit)
        applyFit();
    updateCanvas();
}

void PictureView::clear()
{
    setImage(QImage());
}

QImage PictureView::shownImage() const
{
    return m_shown;
}

void PictureView::setOffsets(int red, int green, int blue)
{
    m_offsets[0] = red;
    m_offsets[1] = green;
    m_offsets[2] = blue;
    // Without a picture the offsets are only stored, for the next setImage.
    if (!m_image.isNull())
        ImageProcessing::applyOffsets(m_image, m_shown, red, green, blue);
    m_canvas->update();
}

void PictureView::setZoom(double percent)
{
    // A zoom below 1 % is raised to 1 %. zoomChanged is emitted even when the value does not
    // change.
    m_zoom = std::max(1.0, percent);
    updateCanvas();
    emit zoomChanged(m_zoom);
}

void PictureView::setFit(bool fit)
{
    m_fit = fit;
    // Turning fit off keeps the current zoom.
    if (fit)
        applyFit();
}

void PictureView::applyFit()
{
    if (m_image.isNull())
        return;
    const QSize room = viewport()->size();
    const double fx = 100.0 * room.width() / m_image.width();
    const double fy = 100.0 * room.height() / m_image.height();
    // Example: an 800×600 viewport and a 1600×900 picture give 50 and 66.7, so the zoom becomes
    // 50.
    setZoom(std::min(fx, fy));
}

void PictureView::setSelection(const QRect &rect)
{
    m_selection = rect;
    m_canvas->update();
    emit selectionChanged(rect);
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_fit)
        applyFit();
}

void PictureView::updateCanvas()
{
    // The scaled size is rounded to whole pixels; without a picture the canvas shrinks to nothing.
    const QSize size = m_image.isNull() ? QSize(0, 0) : m_image.size() * (m_zoom / 100.0);
    m_canvas->resize(size);
    m_canvas->update();
}
