#include "main.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "platform/os/os.h"
#include "platform/ui/application.h"
#include "platform/ui/programstyle.h"
#include "platform/ui/prompt.h"

int main(int argc, char *argv[])
{
    Os::settleTimeZone();
    Application app(argc, argv);
    Application::loadChineseQtTexts();
    QApplication::setStyle(new ProgramStyle);
    GlobalSettings = new TGlobal;
    // Message boxes carry the title; a display name would be appended to every caption.
    Prompt::setApplicationTitle(TFormmain::applicationTitle());
    Formmain = new TFormmain;
    dbhouse = new Tdbhouse;
    Formmain->showMaximized();
    const int result = QApplication::exec();
    delete dbhouse;
    delete GlobalSettings; // writes every setting once more
    return result;
}
