/*
 * Routes every message box and question through show. If a Script is installed, show records the
 * box there and answers from the script's list. If the program has no QApplication, it writes the
 * text to standard error. Otherwise it runs a QMessageBox with the program's own buttons.
 * Questions and confirmations return Yes or No, and other boxes return 1; the title and the script
 * are file-level state set through their setters.
 */
#include "prompt.h"

#include "dialoglayout.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace Prompt {
namespace {
// Null except while a test has installed a script; show and execModal check it before anything
// else.
Script *activeScript = nullptr;
QString title;

QWidget *parentWidget()
{
    // A modal dialog open above the active window becomes the parent, so the box stacks over that
    // dialog.
    QWidget *w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

// A program without windows (a tool, a benchmark) cannot show a box: the text goes to standard
// error, and a question is answered no.
bool hasWindows()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

int show(Kind kind, const QString &caption, const QString &text)
{
    if (activeScript) {
        const Box box{kind, caption, text};
        activeScript->shown << box;
        if (activeScript->onBox)
            activeScript->onBox(box);
        if (kind != Kind::Question && kind != Kind::RiskyQuestion && kind != Kind::Confirm)
            return 1;
        // Each question consumes one scripted answer, and an empty list answers Yes; for example,
        // answers {No} gives No to the first question and Yes to the second.
        return activeScript->answers.isEmpty() ? Yes : activeScript->answers.takeFirst();
    }
    const bool asks = kind == Kind::Question || kind == Kind::RiskyQuestion;
    if (!hasWindows()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return asks || kind == Kind::Confirm ? No : 1;
    }
    const QMessageBox::Icon icon = asks                 ? QMessageBox::Question
                                   : kind == Kind::Stop ? QMessageBox::Critical
                                                        : QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parentWidget());
    setDialogFrame(&box);
    if (asks || kind == Kind::Confirm) {
        QPushButton *yes = box.addButton(asks ? QStringLiteral("是(&Y)") : QStringLiteral("确定"),
                                         QMessageBox::YesRole);
        QPushButton *no = box.addButton(asks ? QStringLiteral("否(&N)") : QStringLiteral("取消"),
                                        QMessageBox::NoRole);
        box.setDefaultButton(kind == Kind::RiskyQuestion ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        // Escape and closing the box press the 否 button, so only pressing the yes button returns
        // Yes.
        return box.clickedButton() == yes ? Yes : No;
    }
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
    return 1;
}
} // namespace

QStringList Script::texts() const
{
    QStringList list;
    for (const Box &b : shown)
        list << b.text;
    return list;
}

void setApplicationTitle(const QString &t)
{
    title = t;
}

QString applicationTitle()
{
    return title;
}

void message(const QString &text)
{
    show(Kind::Plain, title, text);
}

void message(const QString &text, const QString &caption)
{
    show(Kind::Plain, caption, text);
}

void hint(const QString &text)
{
    show(Kind::Hint, QStringLiteral("提示"), text);
}

void stop(const QString &text)
{
    show(Kind::Stop, QStringLiteral("提示"), text);
}

void fatal(const QString &text)
{
    // Without a script or windows, show already writes the text to standard error, so printing
    // here as well would give a second copy.
    if (activeScript || hasWindows())
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    message(text);
}

int question(const QString &text, const QString &caption)
{
    return show(Kind::Question, caption, text);
}

int riskyQuestion(const QString &text, const QString &caption)
{
    return show(Kind::RiskyQuestion, caption, text);
}

int confirm(const QString &text, const QString &caption)
{
    return show(Kind::Confirm, caption, text);
}

int execModal(QDialog *dialog)
{
    // Under a script no dialog is run; the script's runModal decides the result.
    if (activeScript)
        return activeScript->runModal ? activeScript->runModal(dialog) : 0;
    return dialog->exec();
}

void setScript(Script *script)
{
    activeScript = script;
}

Script *script()
{
    return activeScript;
}

} // namespace Prompt
