/*
 * Builds a window whose one menu holds every named item, enabled only when granted, and registers
 * it through MainFrame::set until the destructor clears it.
 */
#include "grantedmenu.h"

#include "core/mainframe.h"

#include <QMenu>
#include <QMenuBar>

GrantedMenu::GrantedMenu(const QStringList &granted, const QStringList &denied)
{
    QMenu *menu = m_frame.menuBar()->addMenu(QStringLiteral("基础数据管理"));
    for (const QString &item : granted + denied) {
        QAction *action = menu->addAction(item);
        action->setObjectName(item);
        action->setEnabled(granted.contains(item));
    }
    MainFrame::set(&m_frame, nullptr, nullptr);
}

GrantedMenu::~GrantedMenu()
{
    MainFrame::set(nullptr, nullptr, nullptr);
}
