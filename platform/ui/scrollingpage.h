#pragma once

#include <QSize>

class QWidget;

// Lays `page` into `window` inside a scroll area as large as the page but never larger than the
// screen, so that a window taller or wider than the screen scrolls and every button on it stays
// reachable.
void setScrollingPage(QWidget *window, QWidget *page);

// The size a window may take on its screen, its frame left out.
QSize screenRoom(const QWidget *window);

// A window of a fixed design size, made smaller where the screen is; its scrolling page shows
// the rest.
void setFixedSizeOnScreen(QWidget *window, const QSize &design);
