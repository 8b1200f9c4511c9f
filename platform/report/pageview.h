#pragma once

#include "preparedreport.h"

#include <QWidget>

// One prepared page on screen at a zoom, with one item marked (the last find).
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setPage(const PreparedPage *page);
    void setZoom(double zoom); // 1 = the page's real size on the screen
    double zoom() const { return m_zoom; }
    void setMark(const QRectF &rect); // millimetres on the page; empty for none
    double pixelsPerMm() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedPage *m_page = nullptr;
    double m_zoom = 1;
    QRectF m_mark;
};
