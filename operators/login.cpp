#include "login.h"

#include "operatorcolumns.h"

#include "core/Global.h"
#include "core/databaseupgrade.h"
#include "core/dbware.h"
#include "core/failurereport.h"
#include "core/mainframe.h"
#include "core/partneraccount.h"
#include "core/savetokens.h"
#include "platform/db/dberror.h"
#include "platform/db/valuetext.h"
#include "platform/security/passwordhash.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QList<QAction *> topLevelItems(QMenuBar *menu)
{
    return menu->actions();
}

QList<QAction *> childItems(QAction *item)
{
    return item->menu() ? item->menu()->actions() : QList<QAction *>();
}

// What the operator can do about a refusal by the server's authentication; its own words stand
// above this line, in English or in the server's language.
QString authenticationAdvice(const QString &reason, const ConnectionParams &params)
{
    const auto says = [&reason](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&reason](const char *word) {
            return reason.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
        });
    };
    if (says({"Peer authentication failed", "的对等认证失败"}))
        return QStringLiteral("服务器只让同名的系统用户从服务器本机登录：请在“服务器电脑名称或IP”"
                              "中填服务器的名称或IP地址，以数据库用户“%1”的口令登录。")
            .arg(params.user);
    if (says({"no password supplied"}))
        return QStringLiteral("服务器要求数据库用户“%1”的口令：请在本机用户主目录的 .pgpass "
                              "文件中写一行“*:%2:%3:%1:口令”，并只让该用户读写"
                              "（chmod 600 ~/.pgpass）。")
            .arg(params.user)
            .arg(params.port)
            .arg(params.databaseName);
    if (says({"password authentication failed", "Password 认证失败"}))
        return QStringLiteral("数据库用户“%1”的口令不对：请核对本机用户主目录的 .pgpass "
                              "文件（或环境变量 PGPASSWORD）中的口令。")
            .arg(params.user);
    if (says({"no pg_hba.conf entry", "pg_hba.conf 记录"}))
        return QStringLiteral("服务器不接受从本机以数据库用户“%1”连接：请在服务器上运行 "
                              "scripts/setup-server --allow 本机所在的网段（例如 "
                              "192.168.1.0/24）。")
            .arg(params.user);
    return {};
}

} // namespace

void ApplyMenuRights(QMenuBar *menu)
{
    Dataset *pub = dbhouse->pub;
    pub->close();
    pub->setSql(QStringLiteral("select * from yhqxb where loginuser= :tjq1"));
    pub->setParameter(QStringLiteral("tjq1"), OperatorCode);
    pub->open();
    // Read whole before any item changes, so that a failed read leaves the menus as they were.
    QStringList functions;
    for (pub->first(); !pub->eof(); pub->next())
        functions << pub->field(QStringLiteral("funcename")).asString();
    pub->close();

    const QList<QAction *> items = topLevelItems(menu);
    const qsizetype guarded = std::min<qsizetype>(4, items.size());
    const qsizetype granted = std::min<qsizetype>(5, items.size());
    // Denied unless granted: the first four menus lose every item first.
    for (qsizetype i = 0; i < guarded; ++i)
        for (QAction *child : childItems(items[i]))
            child->setEnabled(false);

    for (const QString &function : std::as_const(functions)) {
        for (qsizetype i = 0; i < granted; ++i) {
            if (items[i]->objectName() == function)
                items[i]->setEnabled(true);
            for (QAction *child : childItems(items[i]))
                if (child->objectName() == function)
                    child->setEnabled(true);
        }
    }
}

Tloginfm::Tloginfm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Window managers offer minimise and maximise to a dialog without a close box, so it has
    // one; closing the dialog that way does nothing.
    setDialogFrame(this);
    LoggedIn = false;

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(OperatorColumns::CodeLength);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    spSkinButton3 = namedButton(QStringLiteral("spSkinButton3"), QStringLiteral("登录"), this);
    spSkinButton1 = namedButton(QStringLiteral("spSkinButton1"), QStringLiteral("退出"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("登陆"), this);
    BitBtn1->hide();
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    BitBtn2->hide();
    lts = new QLabel(
        QStringLiteral("系统管理员的用户代码为 admin，首次登录后请在“操作员管理”中修改口令。"),
        this);
    lts->setObjectName(QStringLiteral("lts"));
    lts->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户代码："), Edit1);
    form->addRow(QStringLiteral("口    令:"), Edit2);
    form->addRow(QStringLiteral("服务器电脑名称或IP"), Edit3);
    auto *buttons = buttonRow({spSkinButton3, spSkinButton1});
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addWidget(lts);
    layout->addLayout(buttons);

    // Enter works only where the login says so, never as a default button.
    for (QPushButton *button : {spSkinButton3, spSkinButton1, BitBtn1, BitBtn2})
        button->setAutoDefault(false);
    for (QWidget *watched :
         std::initializer_list<QWidget *>{Edit1, Edit2, Edit3, spSkinButton3, spSkinButton1})
        watched->installEventFilter(this);
    // From the password Tab goes on to "登录"; the server box, rarely changed, comes last.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, spSkinButton3);
    setTabOrder(spSkinButton3, spSkinButton1);
    setTabOrder(spSkinButton1, Edit3);
    connect(spSkinButton3, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    connect(spSkinButton1, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    Guard::onClicked(BitBtn1, this, &Tloginfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void Tloginfm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tloginfm::FormShow()
{
    Edit1->setText(GlobalSettings->str_jczy);
    Edit3->setText(GlobalSettings->str_server);
    Edit1->setFocus();
}

void Tloginfm::Timer1Timer()
{
    Timer1->stop();
    Edit1->setFocus();
}

bool Tloginfm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit3 && event->type() == QEvent::FocusIn) {
        // Reached by Tab the box would select its text, and a password typed by habit would
        // replace the server's name.
        static_cast<QObject *>(Edit3)->event(event);
        Edit3->deselect();
        Edit3->end(false);
        return true;
    }
    if (isEnter(event)) {
        if (watched == spSkinButton3 || watched == spSkinButton1)
            static_cast<QPushButton *>(watched)->click();
        else if (watched == Edit1 && !Edit1->text().isEmpty())
            Edit2->setFocus();
        else if (watched == Edit2 && !Edit2->text().isEmpty() && !Edit1->text().isEmpty())
            BitBtn1->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tloginfm::BitBtn2Click()
{
    if (m_upgradeWait) {
        m_gaveUp = true;
        m_upgradeWait->quit();
        return;
    }
    done(QDialog::Rejected);
}

// The window goes on working while another workstation's upgrade keeps this one waiting, so
// that "退出" gives up.
bool Tloginfm::waitForUpgrade(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    m_upgradeWait = &wait;
    wait.exec();
    m_upgradeWait = nullptr;
    return !m_gaveUp;
}

// Only "退出" leaves: Esc and the window's close box do nothing.
void Tloginfm::reject() {}

void Tloginfm::BitBtn1Click()
{
    if (m_upgradeWait)
        return;
    if (Edit2->text().isEmpty() || Edit1->text().isEmpty()) {
        Prompt::message(QStringLiteral("请输和用户名和密码"));
        Edit1->setFocus();
        return;
    }
    OperatorName.clear();

    // Kept as it was pressed: the box may be typed in while an upgrade is waited for.
    const QString serverName = Edit3->text();
    const ConnectionParams params = Tdbhouse::ServerParams(serverName);
    if (params.driver != QLatin1String("QSQLITE") && params.driver != QLatin1String("QPSQL"))
        return refuseConnection(
            QStringLiteral("设置文件中 str_dbdriver 的值“%1”不对，应为 QSQLITE 或 QPSQL")
                .arg(GlobalSettings->str_dbdriver));
    Connection *server = dbhouse->adoconn;
    server->close();
    server->setParams(params);
    // Another workstation's upgrade of an embedded file keeps this one out of it until it is
    // done, and a database of an earlier version is brought to this one before anyone works on
    // it: either is waited for.
    const QString hint = lts->text();
    DatabaseUpgrade::Waiting waiting;
    waiting.tell = [this](const QString &note) {
        lts->setText(note == DatabaseUpgrade::stillWaitingText()
                         ? note + QStringLiteral("按“退出”可放弃登录。")
                         : note);
        // Drawn now and sent to the screen: the work that may follow holds the event loop
        // until it ends.
        lts->repaint();
        QGuiApplication::sync();
    };
    waiting.pause = [this](int ms) { return waitForUpgrade(ms); };
    const DatabaseUpgrade::Opening opening = DatabaseUpgrade::open(*server, waiting);
    lts->setText(hint);
    if (opening == DatabaseUpgrade::Opening::GaveUp)
        return leave(DatabaseUpgrade::gaveUpText());
    if (opening == DatabaseUpgrade::Opening::Busy)
        return tellBusy(DbError(server->lastError()));
    if (opening == DatabaseUpgrade::Opening::Refused) {
        const QString advice = authenticationAdvice(server->lastError(), params);
        return refuseConnection(server->lastError().trimmed() +
                                (advice.isEmpty() ? QString() : QLatin1Char('\n') + advice));
    }
    const DatabaseUpgrade::Outcome upgrade =
        DatabaseUpgrade::bring(*server, Schema::Kind::Server, waiting);
    lts->setText(hint);
    if (upgrade.busy)
        return Prompt::message(upgrade.refusal);
    if (!upgrade.refusal.isEmpty()) {
        server->close();
        return leave(upgrade.refusal);
    }
    if (!upgrade.report.isEmpty())
        Prompt::message(upgrade.report);
    GlobalSettings->str_server = serverName;
    GlobalSettings->saveOrTell();
    try {
        login();
    } catch (const DbError &error) {
        if (!error.isBusy())
            throw;
        tellBusy(error);
    }
}

// The program ends; the reason stands under the message and on standard error.
void Tloginfm::leave(const QString &reason)
{
    Prompt::fatal(reason);
    done(QDialog::Rejected);
}

// The login window stays for another try.
void Tloginfm::tellBusy(const DbError &error)
{
    Prompt::message(RefusalMessage({}, error, DatabaseUpgrade::busyText()));
}

// A server that cannot be reached or refuses the connection ends the program.
void Tloginfm::refuseConnection(const QString &reason)
{
    leave(QStringLiteral("SQL数据库连接不对！\n") + reason.trimmed());
}

void Tloginfm::login()
{
    Dataset *user = dbhouse->userk;
    user->close();
    user->setSql(QStringLiteral("select * from userk where dm=:tj1 "));
    user->setParameter(QStringLiteral("tj1"), Edit1->text());
    user->open();
    if (user->isEmpty()) {
        Prompt::message(QStringLiteral("用户或密码输入不对！"));
        user->close();
        return;
    }
    const QString code = user->field(QStringLiteral("dm")).asString();
    OperatorCode = code;
    OperatorPassword = user->field(QStringLiteral("pd")).asString();
    OperatorId = user->field(QStringLiteral("userid")).asString();
    OperatorName = user->field(QStringLiteral("loginuser")).asString();
    OperatorScope = user->field(QStringLiteral("grant1")).asString();
    GlobalSettings->str_ckmc = user->field(QStringLiteral("ckmc")).asString();
    DocumentMaker = OperatorName;
    user->close();

    if (!PasswordHash::verify(Edit2->text(), OperatorPassword)) {
        Prompt::message(QStringLiteral("口令错误!,请核对后重新输入！"));
        // The password stays, selected, so that the next one typed replaces it.
        Edit2->setFocus();
        Edit2->selectAll();
        return;
    }
    if (!PasswordHash::isHash(OperatorPassword))
        upgradePlainPassword(code, Edit2->text());

    Dataset *qy = dbhouse->qy;
    qy->close();
    qy->setSql(QStringLiteral("select * from dd_jfcsb "));
    qy->open();
    GlobalSettings->strjf1 = ValueText::number(qy->field(QStringLiteral("jfbl1")).asFloat());
    GlobalSettings->strjf2 = ValueText::number(qy->field(QStringLiteral("jfbl2")).asFloat());
    qy->close();

    Dataset *qup = dbhouse->qup;
    qup->close();
    qup->setSql(QStringLiteral("update %1 set jf= :t0 where jf< :t1  ")
                    .arg(PartnerAccount::customer().partnerTable));
    qup->setParameter(QStringLiteral("t0"), 0);
    qup->setParameter(QStringLiteral("t1"), 0);
    qup->execute();
    SaveTokens::forgetOld();

    // The frame shows the operator logged in only once the login's own work is stored: a
    // failure before leaves it as it was, with the login window open.
    if (QMainWindow *frame = MainFrame::window())
        ApplyMenuRights(frame->menuBar());
    LoggedIn = true;
    QApplication::restoreOverrideCursor();
    if (StatusPanels *status = MainFrame::statusBar()) {
        status->setPanelText(1, OperatorName);
        status->setPanelText(3, ValueText::date(QDate::currentDate()));
    }

    GlobalSettings->str_jczy = Edit1->text();
    GlobalSettings->saveOrTell();
    accept();
}

// A row from before passwords were hashed is rewritten as a hash once it has been checked.
void Tloginfm::upgradePlainPassword(const QString &code, const QString &password)
{
    Dataset *pub = dbhouse->pub;
    pub->close();
    pub->setSql(QStringLiteral("update userk set pd= :pd where dm= :dm"));
    const QString hash = PasswordHash::hash(password);
    pub->setParameter(QStringLiteral("pd"), hash);
    pub->setParameter(QStringLiteral("dm"), code);
    pub->execute();
    OperatorPassword = hash;
}
