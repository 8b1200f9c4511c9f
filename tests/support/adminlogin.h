#pragma once

#include "operators/login.h"
#include "tests/support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

// The login worked as the administrator works it, with the test database's password; `during`
// runs with the dialog shown, before the button is pressed. Returns the dialog's result. For
// tests that link the operators.
inline int AdminLogin(QWidget *owner, const std::function<void(Tloginfm &)> &during = {})
{
    Tloginfm dialog(owner);
    dialog.show();
    if (during)
        during(dialog);
    dialog.Edit1->setText(QStringLiteral("admin"));
    dialog.Edit2->setText(TestDatabase::adminPassword());
    dialog.spSkinButton3->click();
    return dialog.result();
}
