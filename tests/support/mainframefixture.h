#pragma once

#include "programfixture.h"

#include "app/main.h"
#include "core/dbware.h"

#include <QTimer>

// The program's state with its main frame as the start makes it, the frame's timer still; the
// frame goes with the fixture, and nobody stays logged in. For tests that link the app.
class MainFrameFixture : public ProgramFixture
{
public:
    explicit MainFrameFixture(bool connectServer, const QString &extraSettings = QString())
        : ProgramFixture(connectServer, extraSettings)
    {
        Formmain = new TFormmain;
        Formmain->Timer3->stop();
    }
    ~MainFrameFixture()
    {
        delete Formmain;
        Formmain = nullptr;
        LoggedIn = false;
    }
    MainFrameFixture(const MainFrameFixture &) = delete;
    MainFrameFixture &operator=(const MainFrameFixture &) = delete;
};
