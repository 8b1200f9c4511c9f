#pragma once

#include "mainframefixture.h"
#include "namedwidget.h"

#include "core/Global.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>

// The main frame as the program's start finds it, for the tests of the frame itself: the server
// connected, the work file not yet opened (the start opens it), nobody logged in.
class FrameFixture : public MainFrameFixture
{
public:
    FrameFixture() : MainFrameFixture(true) { dbhouse->adobd->close(); }

    // The menu and the panel as a login leaves them.
    static void logIn() { Formmain->setCommandsEnabled(true); }

    static void click(const char *button)
    {
        // The navigation panel's button: the management windows have buttons of the same names.
        NAMED_WIDGET(panel, QDockWidget, Formmain, QStringLiteral("navigation"));
        NAMED_WIDGET(pressed, QPushButton, panel, QString::fromLatin1(button));
        pressed->click();
    }
    static void trigger(const char *item)
    {
        Formmain->menuItem(QString::fromLatin1(item))->trigger();
    }
    static int windows() { return static_cast<int>(Formmain->mdiArea->subWindowList().size()); }
    QByteArray settingsBytes() const
    {
        QFile f(settingsFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};
