#pragma once

#include "platform/ui/guard.h"

#include <QAction>
#include <QToolBar>
#include <functional>

// A command of a report window's tool bar, found by its name; what it throws goes to the
// program's error handling.
inline QAction *addToolAction(QToolBar *tools, QObject *context, const QString &name,
                              const QString &text, const std::function<void()> &slot)
{
    QAction *action = tools->addAction(text);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, context, Guard::guarded(slot));
    return action;
}
