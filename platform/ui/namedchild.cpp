/*
 * Stops the program with a message naming the parent, by object name or else by class name, and
 * the missing child's type and name.
 */
#include "namedchild.h"

#include <QMetaObject>

namespace NamedChild {

void missing(const QObject *parent, const QString &name, const char *type)
{
    const QString owner = parent->objectName().isEmpty()
                              ? QString::fromLatin1(parent->metaObject()->className())
                              : parent->objectName();
    qFatal("%s has no %s named \"%s\"", qPrintable(owner), type, qPrintable(name));
}

} // namespace NamedChild
