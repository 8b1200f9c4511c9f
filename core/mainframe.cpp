/*
 * Keeps the main window, its MDI area and its status panels for other code to fetch; until set
 * runs, every getter returns null.
 */
#include "mainframe.h"

#include "platform/ui/statuspanels.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

namespace MainFrame {
namespace {
// A QPointer turns null once its widget is destroyed, so a getter never hands out a freed window.
QPointer<QMainWindow> frame;
QPointer<QMdiArea> area;
QPointer<StatusPanels> panels;
} // namespace

void set(QMainWindow *window, QMdiArea *mdiArea, StatusPanels *statusBar)
{
    frame = window;
    area = mdiArea;
    panels = statusBar;
}

QMainWindow *window()
{
    return frame;
}

QMdiArea *mdiArea()
{
    return area;
}

StatusPanels *statusBar()
{
    return panels;
}

} // namespace MainFrame
