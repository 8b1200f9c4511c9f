#pragma once

#include <QObject>
#include <QString>

namespace NamedChild {

[[noreturn]] void missing(const QObject *parent, const QString &name, const char *type);

} // namespace NamedChild

// The child of `parent` of type T named `name` (a widget's objectName, "Edit12"). The names
// are the program's own, so one the window does not hold is a fault of the program: it stops
// at once, in every build, and says which name it missed, instead of a null pointer later.
template <class T> T *namedChild(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        NamedChild::missing(parent, name, T::staticMetaObject.className());
    return child;
}
