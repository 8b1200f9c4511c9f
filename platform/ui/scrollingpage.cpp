#include "scrollingpage.h"

#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class FittingScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        QSize size = widget()->sizeHint();
        const QSize room = screenRoom(window());
        // A scroll bar in one direction takes room in the other.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (size.height() > room.height())
            size.rwidth() += bar;
        if (size.width() > room.width())
            size.rheight() += bar;
        return size.boundedTo(room);
    }
};

} // namespace

QSize screenRoom(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window's frame takes a title bar and its borders off the screen.
    const QStyle *style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return screen->availableGeometry().size() -
           QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
}

void setFixedSizeOnScreen(QWidget *window, const QSize &design)
{
    window->setFixedSize(design.boundedTo(screenRoom(window)));
}

void setScrollingPage(QWidget *window, QWidget *page)
{
    auto *area = new FittingScrollArea(window);
    area->setObjectName(QStringLiteral("scrollingPage"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes through the page, which scrolls to the focus
    area->setWidgetResizable(true);
    area->setWidget(page);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
}
