#pragma once

#include "platform/grid/gridview.h"

#include <QDialog>
#include <QtTest>

// A picker worked as the clerk does: shown, then Enter on its current row. `away`: a window that
// is active when the picker has closed, as a window manager may leave one.
inline int pickByEnter(QDialog *picker, QWidget *away = nullptr)
{
    picker->show();
    if (!QTest::qWaitForWindowActive(picker))
        return 0;
    auto *grid = picker->findChild<GridView *>();
    if (!grid)
        return 0;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    picker->hide();
    if (away) {
        away->activateWindow();
        if (!QTest::qWaitForWindowActive(away))
            return 0;
    }
    return picker->result();
}
