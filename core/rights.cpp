/*
 * Reports a right as held when a main frame exists and its menu action named by the item is
 * enabled.
 */
#include "rights.h"

#include "mainframe.h"
#include "platform/ui/namedchild.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace Rights {

bool holds(const QString &item)
{
    QMainWindow *frame = MainFrame::window();
    return frame && namedChild<QAction>(frame->menuBar(), item)->isEnabled();
}

} // namespace Rights
