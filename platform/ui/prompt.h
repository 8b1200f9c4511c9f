#pragma once

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every message box and every modal showing of the program goes through here, so that a test
// can answer them by script and read what the operator would have seen.
namespace Prompt {

// RiskyQuestion: 否 is the default button. Confirm: OK and Cancel under an information icon.
enum class Kind { Plain, Hint, Stop, Question, RiskyQuestion, Confirm };
constexpr int Yes = 6;
constexpr int No = 7;

struct Box
{
    Kind kind;
    QString caption;
    QString text;
};

struct Script
{
    QList<Box> shown;   // every box in the order shown
    QList<int> answers; // answers to questions, taken in order; Yes when none is left
    std::function<int(QDialog *)> runModal; // drives a modal dialog; 0 when not set
    std::function<void(const Box &)> onBox;

    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QStringList texts() const;
};

void setApplicationTitle(const QString &title);
QString applicationTitle();

void message(const QString &text); // captioned with the title
void message(const QString &text, const QString &caption);
void hint(const QString &text); // captioned "提示"
void stop(const QString &text); // "提示" with a stop sign
// A message after which the program ends: also written to standard error, where it stays.
void fatal(const QString &text);
int question(const QString &text, const QString &caption = QStringLiteral("询问")); // 6 or 7
// For a question whose 是 deletes many rows, so that a stray Enter keeps them.
int riskyQuestion(const QString &text, const QString &caption = QStringLiteral("询问"));
int confirm(const QString &text, const QString &caption); // Yes for OK, No for Cancel
int execModal(QDialog *dialog);

void setScript(Script *script); // nullptr: real boxes again
Script *script();

} // namespace Prompt
