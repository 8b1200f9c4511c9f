#pragma once

#include <QApplication>

// Catches an error that escaped a slot before it can unwind through the event loop.
class Application : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own texts (context menus of text boxes, standard dialogs) in Chinese; false when the
    // translation is not installed.
    static bool loadChineseQtTexts();
};
