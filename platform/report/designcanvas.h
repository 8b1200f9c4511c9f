#pragma once

#include "reporttemplate.h"

#include <QWidget>

// The designer's drawing of a template: its bands one under the other, each under a title
// strip, with their items. An item is selected with a click, moved by dragging it and
// resized by dragging its lower right corner; a click on a band's free space selects the band.
class DesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignCanvas(ReportTemplate *report, QWidget *parent = nullptr);

    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }
    void select(int band, int item);

    // Where an item and a band's area are drawn, in the canvas's pixels.
    QRectF itemRect(int band, int item) const;
    QRectF bandRect(int band) const;
    double pixelsPerMm() const;

    // After the template was changed from outside.
    void refresh();

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void changed(); // an item was moved or resized

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Move, Resize };

    double bandTop(int band) const;
    QString itemCaption(const ReportItem &item) const;

    ReportTemplate *m_report;
    int m_band = -1;
    int m_item = -1;
    Drag m_drag = Drag::None;
    QPointF m_dragStart;
    QRectF m_startRect;
    bool m_dragged = false;
};
