#pragma once

#include <QMainWindow>
#include <QStringList>

// A main frame whose menu holds the items named, enabled where granted, as the login's rights
// pass leaves the menu; while it lives, the windows find the operator's rights there.
class GrantedMenu
{
public:
    explicit GrantedMenu(const QStringList &granted, const QStringList &denied = {});
    ~GrantedMenu();

private:
    QMainWindow m_frame;
};
