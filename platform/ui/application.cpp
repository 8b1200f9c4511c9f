#include "application.h"

#include "guard.h"

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        Guard::handle(error);
        return false;
    }
}
