#pragma once

#include <QDialog>

class DbError;
class QEventLoop;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;

// Enables the items of the main menu that are granted to the logged-in operator. Everything
// in the first four menus that is not granted is disabled, also for an operator without any
// grant; the help menu keeps its items, the exit menu is never touched.
void ApplyMenuRights(QMenuBar *menu);

// The login dialog: connects to the server, checks the operator and fills the login state.
class Tloginfm : public QDialog
{
    Q_OBJECT
public:
    explicit Tloginfm(QWidget *owner);

    QLineEdit *Edit1; // operator code
    QLineEdit *Edit2; // password
    QLineEdit *Edit3; // server
    QPushButton *spSkinButton3;
    QPushButton *spSkinButton1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *lts;
    QTimer *Timer1;

    void reject() override;

public slots:
    void BitBtn1Click(); // "登陆"
    void BitBtn2Click(); // "退出"
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void login();
    void leave(const QString &reason);
    void refuseConnection(const QString &reason);
    void tellBusy(const DbError &error);
    void upgradePlainPassword(const QString &code, const QString &password);
    bool waitForUpgrade(int ms);

    QEventLoop *m_upgradeWait = nullptr; // while another workstation's upgrade is waited for
    bool m_gaveUp = false;
};
