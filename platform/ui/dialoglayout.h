#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// A push button named as the window's code addresses it.
QPushButton *namedButton(const QString &name, const QString &caption, QWidget *parent);

// An entry box named the same way.
QLineEdit *namedEdit(const QString &name, QWidget *parent);

// The box never narrower than `text` needs; a box of a fixed width keeps it.
void keepBoxWidth(QLineEdit *box, const QString &text);

// Tab and Enter go through these widgets in the order they are shown, not the order made.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Tab and Shift+Tab go through the window's controls in the order its layouts show them: row by
// row, left to right, the pages of a tab widget after its tabs. Controls outside any layout
// keep their place.
void chainTabInLayoutOrder(QWidget *window);

// A dialog's buttons, right-aligned in one row.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons);

// A title and a close box only. Without saying so, a dialog is offered minimise and maximise by
// many window managers.
void setDialogFrame(QWidget *dialog);
