#pragma once

#include <QMainWindow>
#include <QStringList>
#include <exception>

class QAction;
class QMdiArea;
class QTimer;
class StatusPanels;

// The main frame: menu, navigation panel and the MDI area in which the management windows
// open; it starts the login and closes both connections when it closes.
class TFormmain : public QMainWindow
{
    Q_OBJECT
public:
    static QString applicationTitle() { return QStringLiteral("Quorin印刷厂管理软件"); }

    TFormmain();

    // Closes every window except the main frame, each through its own close handling.
    void CloseOtherForms();
    // An error that ended an action: shown, with the server connection reopened once first
    // when it was lost.
    void ApplicationEvents1Exception(const std::exception &error);

    QAction *menuItem(const QString &name) const;
    // The menu and the navigation panel answer only once an operator has logged in.
    void setCommandsEnabled(bool enabled);
    StatusPanels *sb1;
    QTimer *Timer3;
    QMdiArea *mdiArea;

public slots:
    void FormShow();
    void Timer3Timer();

    // Menu items.
    void s_khglClick();
    void s_gysglClick();
    void s_spszClick();
    void s_ywyglClick();
    void s_jcszClick();
    void N1Click();
    void s_ckdglClick();
    void N3Click();
    void N33Click();
    void N29Click();
    void N5Click();
    void N13Click();
    void s_yskcxClick();
    void s_yfkcxClick();
    void s_sphzClick();
    void s_khjsphzClick();
    void N14Click();
    void N22Click();
    void N49Click();
    void N50Click();
    void N12Click();
    void N6Click();
    void N11Click();

    // Navigation buttons.
    void spSkinButton8Click();  // "客户资料管理"
    void spSkinButton14Click(); // "供应商管理"
    void spSkinButton5Click();  // "物料入库管理"
    void spSkinButton12Click(); // "领料管理"
    void spSkinButton3Click();  // "产品销售管理"
    void spSkinButton4Click();  // "物料库存管理"
    void spSkinButton9Click();  // "财务收支管理"
    void spSkinButton10Click(); // "财务应收对账管理"
    void spSkinButton7Click();  // "财务应付款对账"
    void spSkinButton13Click(); // "基础数据管理"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void buildMenu();
    void buildNavigation();
    void switchPane();
    bool hasRight(const QString &item) const;

    template <class T>
    void openWindow(T *&instance, bool closeOthers)
    {
        if (closeOthers)
            CloseOtherForms();
        if (!instance)
            instance = new T;
    }
    template <class T>
    void openWindowWithRight(const QString &item, T *&instance)
    {
        if (!hasRight(item))
            return;
        openWindow(instance, true);
    }

    bool m_shown = false;
    QStringList m_startNotes; // shown once the window is up, before the login
    QWidget *m_navigation = nullptr;
    QWidget *m_navigationCollapse = nullptr;
};

extern TFormmain *Formmain;
