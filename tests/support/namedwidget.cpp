/*
 * Builds the message for a missing named child and fails the running test with it at the caller's
 * place.
 */
#include "namedwidget.h"

#include <QWidget>
#include <QtTest>

namespace NamedWidget {

void fail(const QObject *window, const QString &name, const char *type,
          const std::source_location &where)
{
    // The owner reads "name (Class)" when it has an object name, else the class alone; a widget
    // adds its top-level window's title.
    QString owner = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty())
        owner = window->objectName() + QStringLiteral(" (") + owner + QLatin1Char(')');
    if (const auto *widget = qobject_cast<const QWidget *>(window))
        owner += QStringLiteral(" in window \"%1\"").arg(widget->window()->windowTitle());
    const QString message =
        QStringLiteral("%1 has no %2 named \"%3\"").arg(owner, QLatin1String(type), name);
    // qFail records the failure at the caller's file and line, so the report points at the test
    // rather than here.
    QTest::qFail(message.toUtf8().constData(), where.file_name(), int(where.line()));
}

} // namespace NamedWidget
