/*
 * Delivers every event inside a try block, so that a std::exception goes to the Guard handler and
 * the event counts as unhandled.
 */
#include "application.h"

#include "guard.h"

#include <QLibraryInfo>
#include <QTranslator>

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        Guard::handle(error);
        return false;
    }
}

bool Application::loadChineseQtTexts()
{
    auto *texts = new QTranslator(qApp);
    if (texts->load(QStringLiteral("qtbase_zh_CN"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        installTranslator(texts))
        return true;
    // A translator that failed to load or install is deleted rather than left with the
    // application.
    delete texts;
    return false;
}
