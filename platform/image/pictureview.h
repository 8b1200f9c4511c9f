#pragma once

#include <QImage>
#include <QScrollArea>

class PictureCanvas;

// A picture shown at a zoom (or fitted to the view), with a selection rectangle the operator
// draws by dragging with the left mouse button. The selection is kept in picture pixels.
// Channel offsets change how the picture looks, not the picture itself.
class PictureView : public QScrollArea
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    // The selection stays, so a live picture can be framed while it changes.
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    bool isEmpty() const { return m_image.isNull(); }
    void clear();

    // What the view shows: the picture with the channel offsets.
    QImage shownImage() const;
    void setOffsets(int red, int green, int blue);

    void setZoom(double percent);
    double zoom() const { return m_zoom; }
    // Fitted: the zoom follows the view's size, the whole picture in sight.
    void setFit(bool fit);
    bool isFit() const { return m_fit; }

    QRect selection() const { return m_selection; }
    void setSelection(const QRect &rect);

signals:
    void selectionChanged(const QRect &rect);
    void zoomChanged(double percent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PictureCanvas;
    void updateCanvas();
    void applyFit();

    PictureCanvas *m_canvas;
    QImage m_image;
    QImage m_shown;
    int m_offsets[3] = {0, 0, 0};
    double m_zoom = 100;
    bool m_fit = false;
    QRect m_selection;
};
