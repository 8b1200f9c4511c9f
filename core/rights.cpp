#include "rights.h"

#include "mainframe.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace Rights {

bool holds(const QString &item)
{
    QMainWindow *frame = MainFrame::window();
    const QAction *action = frame ? frame->menuBar()->findChild<QAction *>(item) : nullptr;
    return action && action->isEnabled();
}

} // namespace Rights
