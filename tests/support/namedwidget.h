#pragma once

#include <QObject>
#include <QString>

#include <source_location>

namespace NamedWidget {

// Fails the running test at `where`: `window` (object name, class, window title) holds no
// `type` named `name`.
void fail(const QObject *window, const QString &name, const char *type,
          const std::source_location &where);

// The child of `window` of type T named `name` (its objectName, "Edit12"), or null once the
// running test has failed naming the window and the name. A test helper passes its caller's
// `where` on, so that the failure points at the test's line.
template <class T>
T *find(const QObject *window, const QString &name,
        const std::source_location &where = std::source_location::current())
{
    T *child = window->findChild<T *>(name);
    if (!child)
        fail(window, name, T::staticMetaObject.className(), where);
    return child;
}

} // namespace NamedWidget

// Declares `variable`, the child of `window` of type `Type` named `name`. When the window holds
// none, the test fails there naming both, and the function this is written in returns at once:
// a renamed widget is named instead of crashing the test.
#define NAMED_WIDGET(variable, Type, window, name)                                                 \
    Type *variable = NamedWidget::find<Type>((window), (name));                                    \
    if (!variable)                                                                                 \
    return
