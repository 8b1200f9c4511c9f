/*
 * Builds the application's main window: a menu bar and a navigation dock generated from the
 * constant tables below, a four-panel status bar and an MDI area, with the commands disabled until
 * login. Start-up runs in a fixed order. The constructor installs the error handler and starts the
 * one-second single-shot Timer3. The first show opens and upgrades the local database and collects
 * notes. The timer then shows those notes and runs the login, after which the commands are enabled
 * or the program quits. Menu items and navigation buttons open management windows through
 * openWindow, which creates each window once through its global pointer; the buttons first check
 * the operator's right under the matching menu key.
 */
#include "main.h"

#include "core/Global.h"
#include "core/databaseupgrade.h"
#include "core/dbware.h"
#include "core/failurereport.h"
#include "core/mainframe.h"
#include "core/rights.h"
#include "cssz.h"
#include "finance/cwskgl.h"
#include "finance/cwskgl_fk.h"
#include "finance/cwszgl.h"
#include "finance/gyshkcx.h"
#include "finance/gystj.h"
#include "finance/khhkmx.h"
#include "finance/khtj.h"
#include "masterdata/gysgl.h"
#include "masterdata/khgl.h"
#include "masterdata/spgl.h"
#include "masterdata/ywygl.h"
#include "operators/login.h"
#include "operators/user.h"
#include "operators/yhsqgl.h"
#include "platform/os/os.h"
#include "platform/ui/guard.h"
#include "platform/ui/namedchild.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"
#include "shippedtemplates.h"
#include "stock/kccxr.h"
#include "stockin/rkgl.h"
#include "stockin/rkmxcx.h"
#include "stockout/ckgl.h"
#include "stockout/ckglll.h"
#include "stockout/ckmxcx.h"
#include "stockout/khsphz.h"
#include "stockout/sphzcx.h"
#include "zxbz.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

TFormmain *Formmain = nullptr;

namespace {

// One menu entry. A null handler leaves the action unconnected, as for the separators and for the
// entry that carries the submenu.
struct MenuRow
{
    const char *name;
    const char *caption; // "-" for a separator
    bool enabled;
    void (TFormmain::*handler)();
};

struct MenuGroup
{
    const char *name;
    const char *caption;
    // The initializer_list lets each group's rows be written inline in the constant table, and its
    // backing array lives as long as the table does.
    std::initializer_list<MenuRow> items;
};

// The menu bar as designed: names are the keys of the operators' rights.
const MenuGroup menuBarTable[] = {
    {"m_jcsjgl",
     "基础数据管理",
     {{"s_khgl", "客户管理", false, &TFormmain::s_khglClick},
      {"s_gysgl", "供应商管理", false, &TFormmain::s_gysglClick},
      {"s_spsz", "物料/商品资料设置", false, &TFormmain::s_spszClick},
      {"s_ywygl", "员工登记管理", false, &TFormmain::s_ywyglClick},
      {"N8", "-", true, nullptr},
      {"s_jcsz", "基础数据设置", false, &TFormmain::s_jcszClick}}},
    {"m_ddgl",
     "日常管理",
     {{"N1", "物料入库管理", false, &TFormmain::N1Click},
      {"N23", "领料管理", true, nullptr},
      {"N2", "-", true, nullptr},
      {"s_ckdgl", "产品销售管理", false, &TFormmain::s_ckdglClick},
      {"N21", "-", true, nullptr},
      {"N3", "物料库存管理", false, &TFormmain::N3Click},
      {"N25", "-", true, nullptr},
      {"N33", "财务收支管理", false, &TFormmain::N33Click},
      {"N29", "财务收款对账管理", true, &TFormmain::N29Click},
      {"N4", "-", true, nullptr},
      {"N5", "供应商应付款统计", true, &TFormmain::N5Click},
      {"N13", "客户应收款统计", true, &TFormmain::N13Click}}},
    {"m_ddcx",
     "查询管理",
     {{"s_yskcx", "销售收款明细查询", false, &TFormmain::s_yskcxClick},
      {"s_yfkcx", "物料入库付款明细查询", false, &TFormmain::s_yfkcxClick},
      {"s_ckhzcx", "销售出库汇总查询", false, nullptr}, // the submenu below
      {"N9", "-", true, nullptr},
      {"N14", "物料入库明细查询", true, &TFormmain::N14Click},
      {"N22", "产品销售明细查询", true, &TFormmain::N22Click}}},
    {"m_xtwh",
     "系统维护管理",
     {{"N49", "操作员管理", false, &TFormmain::N49Click},
      {"N50", "操作员授权管理", false, &TFormmain::N50Click}}},
    {"m_help",
     "帮助",
     {{"N12", "软件使用说明", true, &TFormmain::N12Click},
      {"N6", "在线帮助", true, &TFormmain::N6Click}}},
    {"N10", "退出管理", {{"N11", "退出", true, &TFormmain::N11Click}}},
};

// The rows of the submenu that buildMenu hangs under s_ckhzcx.
const MenuRow salesSummaryTable[] = {
    {"s_sphz", "商品销售出库汇总", true, &TFormmain::s_sphzClick},
    {"s_khjsphz", "客户及商品销售汇总", true, &TFormmain::s_khjsphzClick},
};

struct NavigationButton
{
    const char *name;
    const char *caption;
    void (TFormmain::*handler)();
};

// The order of this table is the order of the buttons in the panel. Each handler checks its own
// right before opening anything.
const NavigationButton navigationTable[] = {
    {"spSkinButton8", "客户资料管理", &TFormmain::spSkinButton8Click},
    {"spSkinButton14", "供应商管理", &TFormmain::spSkinButton14Click},
    {"spSkinButton5", "物料入库管理", &TFormmain::spSkinButton5Click},
    {"spSkinButton12", "领料管理", &TFormmain::spSkinButton12Click},
    {"spSkinButton3", "产品销售管理", &TFormmain::spSkinButton3Click},
    {"spSkinButton4", "物料库存管理", &TFormmain::spSkinButton4Click},
    {"spSkinButton9", "财务收支管理", &TFormmain::spSkinButton9Click},
    {"spSkinButton10", "财务应收对账管理", &TFormmain::spSkinButton10Click},
    {"spSkinButton7", "财务应付款对账", &TFormmain::spSkinButton7Click},
    {"spSkinButton13", "基础数据管理", &TFormmain::spSkinButton13Click},
};

// Adds one row to the menu and returns its action. A "-" caption still goes through addAction and
// is then marked as a separator, so it carries its name like any other row. The handler is called
// through a guarded lambda that holds the frame and the member pointer.
QAction *addRow(TFormmain *frame, QMenu *menu, const MenuRow &row)
{
    QAction *action = menu->addAction(QString::fromUtf8(row.caption));
    if (qstrcmp(row.caption, "-") == 0)
        action->setSeparator(true);
    action->setObjectName(QString::fromLatin1(row.name));
    action->setEnabled(row.enabled);
    if (row.handler)
        QObject::connect(action, &QAction::triggered, frame,
                         Guard::guarded([frame, h = row.handler] { (frame->*h)(); }));
    return action;
}

} // namespace

// The order matters. The menu and the navigation panel must exist before setCommandsEnabled(false)
// reaches into them, and FormCreate starts Timer3 last, so the login is due one second after
// construction, counted through the event loop.
TFormmain::TFormmain()
{
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(applicationTitle());
    // The frame is deleted once it closes, after closeEvent has closed both connections.
    setAttribute(Qt::WA_DeleteOnClose);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    // Panels 0 and 2 hold right-aligned captions; panels 1 and 3 are left empty here.
    sb1 = new StatusPanels(4, 200, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanelText(0, QStringLiteral("操作员名"));
    sb1->setPanelAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    sb1->setPanelText(2, QStringLiteral("日期"));
    sb1->setPanelAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    setStatusBar(sb1);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    // Single-shot, so each start fires it once; Timer3Timer still stops it before doing anything
    // else.
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, Guard::guarded([this] { Timer3Timer(); }));

    buildMenu();
    buildNavigation();
    setCommandsEnabled(false);
    MainFrame::set(this, mdiArea, sb1);
    FormCreate();
}

// Walks menuBarTable in order, so the menus and their items appear exactly as listed.
void TFormmain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuGroup &group : menuBarTable) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(group.caption));
        menu->setObjectName(QString::fromLatin1(group.name));
        // The menu and its action on the bar both carry the group key, so a search by that name
        // finds the group either way.
        menu->menuAction()->setObjectName(QString::fromLatin1(group.name));
        for (const MenuRow &row : group.items) {
            QAction *action = addRow(this, menu, row);
            // Only the s_ckhzcx row gets a submenu; it is built from salesSummaryTable and named
            // like the row.
            if (qstrcmp(row.name, "s_ckhzcx") == 0) {
                auto *sub = new QMenu(menu);
                sub->setObjectName(action->objectName());
                for (const MenuRow &subRow : salesSummaryTable)
                    addRow(this, sub, subRow);
                action->setMenu(sub);
            }
        }
    }
}

// Builds the left dock: one button per navigationTable row, a custom title bar with the fold
// button and a vertical caption, and the F6 action that switches panes.
void TFormmain::buildNavigation()
{
    auto *dock = new QDockWidget(QStringLiteral("导航向导"), this);
    dock->setObjectName(QStringLiteral("navigation"));
    // Collapsed sideways but never closed: two windows open from its buttons only.
    dock->setFeatures(QDockWidget::DockWidgetVerticalTitleBar);
    auto *panel = new QWidget(dock);
    auto *layout = new QVBoxLayout(panel);
    for (const NavigationButton &b : navigationTable) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), panel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setMinimumHeight(36);
        Guard::onClicked(button, this, b.handler);
        layout->addWidget(button);
    }
    layout->addStretch();
    panel->setFixedWidth(146);
    dock->setWidget(panel);

    auto *title = new QWidget(dock);
    auto *titleLayout = new QVBoxLayout(title);
    titleLayout->setContentsMargins(2, 2, 2, 2);
    auto *collapse = new QToolButton(title);
    collapse->setObjectName(QStringLiteral("navigationCollapse"));
    collapse->setArrowType(Qt::LeftArrow);
    collapse->setAutoRaise(true);
    titleLayout->addWidget(collapse);
    // The caption reads top to bottom beside the panel.
    const QString caption = dock->windowTitle();
    titleLayout->addWidget(
        new QLabel(caption.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n')), title));
    titleLayout->addStretch();
    dock->setTitleBarWidget(title);
    // Folding hides only the panel; the dock and its title bar stay. The arrow points left while
    // the panel shows and right while it is folded.
    connect(collapse, &QToolButton::clicked, dock, [panel, collapse] {
        panel->setVisible(!panel->isVisible());
        collapse->setArrowType(panel->isVisible() ? Qt::LeftArrow : Qt::RightArrow);
    });
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    m_navigation = panel;
    m_navigationCollapse = collapse;

    // Tab stays within a management window, so F6 moves between it and the panel, as between
    // the panes of a window.
    auto *nextPane = new QAction(this);
    nextPane->setShortcut(Qt::Key_F6);
    addAction(nextPane);
    connect(nextPane, &QAction::triggered, this, &TFormmain::switchPane);
}

// Into the panel at the button that last had the focus there, or its first (the fold button while
// folded); back into the window at the box it had. With no window open it stays in the panel, and
// from the fold button, where Space would fold the panel away, it goes on to the button.
void TFormmain::switchPane()
{
    // m_navigation's parent is the dock, so focus on the fold button in its title bar also counts
    // as being in the panel. From there, focus goes back to the active window's last focused box,
    // or to the sub-window itself when it has none.
    QMdiSubWindow *sub = mdiArea->activeSubWindow();
    if (sub && m_navigation->parentWidget()->isAncestorOf(QApplication::focusWidget())) {
        QWidget *last = sub->widget()->focusWidget();
        (last ? last : sub)->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Before login the panel is disabled, so F6 then does nothing outside the windows.
    if (!m_navigation->isEnabled())
        return;
    QWidget *target = m_navigationCollapse;
    if (m_navigation->isVisible()) {
        target = m_navigation->focusWidget();
        if (!target)
            target = m_navigation->findChild<QPushButton *>();
    }
    target->setFocus(Qt::ShortcutFocusReason);
}

// The menus themselves, not the menu bar: a disabled bar would pass its state on to every
// submenu's item and undo the rights.
void TFormmain::setCommandsEnabled(bool enabled)
{
    const auto menus = menuBar()->actions();
    for (QAction *menu : menus)
        menu->setEnabled(enabled);
    m_navigation->setEnabled(enabled);
}

QAction *TFormmain::menuItem(const QString &name) const
{
    return namedChild<QAction>(menuBar(), name);
}

// Asks Rights about the item. On refusal it tells the operator and returns false, so callers only
// need to return.
bool TFormmain::hasRight(const QString &item) const
{
    if (Rights::holds(item))
        return true;
    Prompt::message(QStringLiteral("您没有此权限！"));
    return false;
}

void TFormmain::FormCreate()
{
    // Dates and times are formatted by the program itself, so the desktop's settings are left
    // alone; the local database engine of old is the embedded database now.
    Guard::setHandler([this](const std::exception &e) { ApplicationEvents1Exception(e); });
    // Starting the timer here delays the login until after the first show has run.
    Timer3->start();
}

void TFormmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Guard::run([this] { FormShow(); });
    }
}

// Runs once, on the first show. Notes gathered here are only queued in m_startNotes, and
// Timer3Timer shows them before the login.
void TFormmain::FormShow()
{
    if (const QString damage = GlobalSettings->damageReport(); !damage.isEmpty())
        m_startNotes << damage;
    dbhouse->adobd->close();
    dbhouse->adobd->setParams(Tdbhouse::LocalParams());
    if (!dbhouse->adobd->open()) {
        // Stopping the timer keeps the login from appearing after a fatal start-up error.
        Timer3->stop();
        const QString path = dbhouse->adobd->params().databaseName;
        const QString reason = dbhouse->adobd->lastError();
        // The path is put in front of the reason only when the reason does not already name it.
        Prompt::fatal(QStringLiteral("bd_data error\n") +
                      (reason.contains(path) ? reason : path + QStringLiteral("：") + reason));
        // The quit is queued to the event loop instead of being called here, inside the show
        // event.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    const DatabaseUpgrade::Outcome upgrade =
        DatabaseUpgrade::bring(*dbhouse->adobd, Schema::Kind::Local);
    if (!upgrade.refusal.isEmpty()) {
        Timer3->stop();
        Prompt::fatal(dbhouse->adobd->params().databaseName + QLatin1Char('\n') + upgrade.refusal);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    if (!upgrade.report.isEmpty())
        m_startNotes << upgrade.report;
    if (const QString note =
            ShippedTemplates::installMissing(Os::programFolder() + QStringLiteral("report"));
        !note.isEmpty())
        m_startNotes << note;
    // These five settings are set to fixed values on every start, whatever was stored, and are
    // then saved through saveOrNote with the backup path.
    GlobalSettings->strdyxz = QStringLiteral("2");
    GlobalSettings->strdyhs = QStringLiteral("10");
    GlobalSettings->s_qydj = QStringLiteral("是");
    GlobalSettings->strdcjg = QStringLiteral("否");
    GlobalSettings->s_kc = QStringLiteral("否");
    // A backup path is filled in only when none is stored.
    if (GlobalSettings->strautopath.isEmpty())
        GlobalSettings->strautopath = Os::programFolder() + QStringLiteral("backup");
    if (const QString note = GlobalSettings->saveOrNote(); !note.isEmpty())
        m_startNotes << note;
}

void TFormmain::Timer3Timer()
{
    // Stopping the timer first means an error during the login cannot restart it, because
    // ApplicationEvents1Exception restarts only an active timer.
    Timer3->stop();
    // A box raised while the window was being shown would keep it from being drawn.
    for (const QString &note : std::exchange(m_startNotes, {}))
        Prompt::message(note);
    // The login dialog lives in its own block, so it is destroyed before the frame may close
    // below.
    int result;
    {
        Tloginfm login(this);
        result = Prompt::execModal(&login);
    }
    // Only a login that did all its work goes on: "退出", or a refusal that ends the program,
    // closes the frame.
    if (!LoggedIn || result != QDialog::Accepted) {
        close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    setCommandsEnabled(true);
}

// Closes the server connection and the local one before accepting; with WA_DeleteOnClose the frame
// is then deleted.
void TFormmain::closeEvent(QCloseEvent *event)
{
    dbhouse->adoconn->close();
    dbhouse->adobd->close();
    event->accept();
}

// Closes the MDI windows first, then every other visible top-level dialog, skipping the frame
// itself.
void TFormmain::CloseOtherForms()
{
    const auto subs = mdiArea->subWindowList();
    for (QMdiSubWindow *sub : subs)
        sub->close();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w != this && w->isVisible() && qobject_cast<QDialog *>(w))
            w->close();
}

void TFormmain::ApplicationEvents1Exception(const std::exception &error)
{
    // The login waits until the operator has read a start-up error.
    const bool loginDue = Timer3->isActive();
    Timer3->stop();
    ReportFailure(error);
    // Restarting gives a fresh second counted from now, not the time that was left before the
    // error.
    if (loginDue)
        Timer3->start();
}

// Each menu handler opens its window through openWindow. With true, the other windows are closed
// first, and the instance is created only while its pointer is null.
void TFormmain::s_khglClick()
{
    openWindow(Formkhgl, true);
}
void TFormmain::s_gysglClick()
{
    openWindow(Formgysgl, true);
}
void TFormmain::s_spszClick()
{
    openWindow(Formspgl, true);
}
void TFormmain::s_ywyglClick()
{
    openWindow(Formywygl, true);
}
void TFormmain::N1Click()
{
    openWindow(Formrkgl, true);
}
void TFormmain::s_ckdglClick()
{
    openWindow(Formckgl, true);
}
void TFormmain::N3Click()
{
    openWindow(Formkccxr, true);
}
void TFormmain::N33Click()
{
    openWindow(Formcwszgl, true);
}
void TFormmain::N29Click()
{
    openWindow(Formcwskgl, true);
}
// The two statistics windows pass false, so they open beside the windows already open.
void TFormmain::N5Click()
{
    openWindow(Formgystj, false);
}
void TFormmain::N13Click()
{
    openWindow(Formkhtj, false);
}
void TFormmain::s_yskcxClick()
{
    openWindow(Formkhhkmx, true);
}
void TFormmain::s_yfkcxClick()
{
    openWindow(Formgyshkcx, true);
}
void TFormmain::s_sphzClick()
{
    openWindow(Formsphzcx, true);
}
void TFormmain::s_khjsphzClick()
{
    openWindow(Formkhsphz, true);
}
void TFormmain::N14Click()
{
    openWindow(Formrkmxcx, true);
}
void TFormmain::N22Click()
{
    openWindow(Formckmxcx, true);
}
void TFormmain::N49Click()
{
    openWindow(userfm, true);
}
void TFormmain::N50Click()
{
    openWindow(yhsqglfm, true);
}

// The settings dialog is modal and lives on the stack, so it is destroyed when execModal returns;
// the other windows are closed before it opens.
void TFormmain::s_jcszClick()
{
    CloseOtherForms();
    TFormcssz dialog(this);
    Prompt::execModal(&dialog);
}

void TFormmain::N6Click()
{
    TFormzxbz dialog(this);
    Prompt::execModal(&dialog);
}

void TFormmain::N12Click()
{
    Os::openFolder(Os::programFolder() + QStringLiteral("操作说明"));
}

// Closing the frame runs closeEvent, which closes both connections before the frame is deleted.
void TFormmain::N11Click()
{
    close();
}

// Each navigation button checks the right under its menu item's key, then opens that item's window
// and closes the others.
void TFormmain::spSkinButton8Click()
{
    openWindowWithRight(QStringLiteral("s_khgl"), Formkhgl);
}
void TFormmain::spSkinButton14Click()
{
    openWindowWithRight(QStringLiteral("s_gysgl"), Formgysgl);
}
void TFormmain::spSkinButton5Click()
{
    openWindowWithRight(QStringLiteral("N1"), Formrkgl);
}
void TFormmain::spSkinButton12Click()
{
    openWindowWithRight(QStringLiteral("N23"), Formckglll);
}
void TFormmain::spSkinButton3Click()
{
    openWindowWithRight(QStringLiteral("s_ckdgl"), Formckgl);
}
void TFormmain::spSkinButton4Click()
{
    openWindowWithRight(QStringLiteral("N3"), Formkccxr);
}
void TFormmain::spSkinButton9Click()
{
    openWindowWithRight(QStringLiteral("N33"), Formcwszgl);
}
void TFormmain::spSkinButton10Click()
{
    openWindowWithRight(QStringLiteral("N29"), Formcwskgl);
}

// The payables statement carries the same right as the receivables statement.
void TFormmain::spSkinButton7Click()
{
    openWindowWithRight(QStringLiteral("N29"), Formcwskgl_fk);
}

// After the right check, this runs the same path as the menu item: it closes the other windows and
// opens the modal settings dialog.
void TFormmain::spSkinButton13Click()
{
    if (hasRight(QStringLiteral("s_jcsz")))
        s_jcszClick();
}
