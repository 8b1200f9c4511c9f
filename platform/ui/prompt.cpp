#include "prompt.h"

#include "dialoglayout.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace Prompt {
namespace {
Script *activeScript = nullptr;
QString title;

QWidget *parentWidget()
{
    QWidget *w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

int show(Kind kind, const QString &caption, const QString &text)
{
    if (activeScript) {
        const Box box{kind, caption, text};
        activeScript->shown << box;
        if (activeScript->onBox)
            activeScript->onBox(box);
        if (kind != Kind::Question)
            return 1;
        return activeScript->answers.isEmpty() ? Yes : activeScript->answers.takeFirst();
    }
    const QMessageBox::Icon icon = kind == Kind::Question ? QMessageBox::Question
                                   : kind == Kind::Stop   ? QMessageBox::Critical
                                                          : QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parentWidget());
    setDialogFrame(&box);
    if (kind == Kind::Question) {
        box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.exec();
        return box.clickedButton() == no ? No : Yes;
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
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    message(text);
}

int question(const QString &text, const QString &caption)
{
    return show(Kind::Question, caption, text);
}

int execModal(QDialog *dialog)
{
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
