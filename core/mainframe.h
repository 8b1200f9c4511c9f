#pragma once

class QMainWindow;
class QMdiArea;
class StatusPanels;

// Where the windows of every subsystem find the main frame without depending on it.
namespace MainFrame {

void set(QMainWindow *window, QMdiArea *mdiArea, StatusPanels *statusBar);
QMainWindow *window();
QMdiArea *mdiArea();
StatusPanels *statusBar();

} // namespace MainFrame
