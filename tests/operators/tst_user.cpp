/*
 * Tests the operator maintenance window Tuserfm and the dialogs it opens: password entry, login,
 * password change, name and scope. Each test gets a fresh ProgramFixture database, seeds operators
 * with addOperator, then drives buttons or keys. It checks the messages collected by the fixture's
 * prompt script and the rows left in userk and yhqxb. Modal dialogs are answered by the lambda
 * stored in script().runModal, which fills the dialog, clicks one of its buttons and returns its
 * result. Yes/No confirmations are taken in order from script().answers. init builds the fixture
 * before every test, and cleanup removes the window and the fixture and clears LoggedIn.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "operators/dialog.h"
#include "operators/fwts.h"
#include "operators/login.h"
#include "operators/mmlr1.h"
#include "operators/user.h"
#include "operators/xgxm.h"
#include "platform/db/shownrow.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/security/passwordhash.h"
#include "platform/ui/guard.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestUser : public QObject
{
    Q_OBJECT

private:
    // Recreated by init for every test and released by cleanup after the window, so every test
    // starts from the same database.
    std::unique_ptr<ProgramFixture> m_program;

    // Only valid between init and cleanup, while m_program holds a fixture.
    Prompt::Script &script() { return m_program->script; }

    // The password entry answers with this text ("确定"), or is cancelled when it is null.
    void answerPassword(const QString &password)
    {
        // The password is captured by value because the lambda runs later, when the window opens
        // its entry dialog, after this helper has returned.
        script().runModal = [password](QDialog *d) {
            auto *entry = qobject_cast<TDialogfm *>(d);
            // Any other dialog is answered with 0, which is QDialog::Rejected.
            if (!entry)
                return 0;
            // A null string cancels, while an empty but non-null string is typed and confirmed;
            // the "entry cancelled" and "entry empty" rows of saveRefusals use this difference.
            if (password.isNull()) {
                entry->BitBtn2->click();
            } else {
                entry->Edit1->setText(password);
                entry->BitBtn1->click();
            }
            // The dialog's own result, set by the clicked button, is what the window receives.
            return entry->result();
        };
    }

    // Drives the real login dialog. It uses QTest::qVerify directly because QVERIFY expands to a
    // bare return, which cannot compile in a function returning bool; a failed wait is recorded
    // and the login still goes ahead.
    bool logsIn(const QString &code, const QString &password)
    {
        Tloginfm dialog(nullptr);
        dialog.show();
        QTest::qVerify(QTest::qWaitForWindowExposed(&dialog), "qWaitForWindowExposed", "", __FILE__,
                       __LINE__);
        dialog.Edit1->setText(code);
        dialog.Edit2->setText(password);
        dialog.spSkinButton3->click();
        // Success is judged by the dialog being accepted; newOperatorLogsInWithItsPassword also
        // checks that OperatorId then holds the operator's userid.
        return dialog.result() == QDialog::Accepted;
    }

    QVariant value(const QString &sql) { return m_program->serverValue(sql); }
    // toInt yields 0 for a value that is null or not a number.
    int count(const QString &sql) { return value(sql).toInt(); }

    // Writes the operator straight into userk, bypassing the window's checks. The password is
    // stored as PasswordHash::hash of it, so logsIn can accept it. The scope is "所有", the
    // warehouse is empty and the name is "操作员" plus the code, e.g. op1 gets 操作员op1, which the
    // "taken" name rows rely on.
    void addOperator(const QString &code, const QString &id, const QString &password,
                     const QStringList &grants = {})
    {
        m_program->serverExec(
            QStringLiteral("insert into userk (dm, pd, userid, loginuser, grant1, ckmc) "
                           "values (:dm, :pd, :id, :name, '所有', '')"),
            {{QStringLiteral("dm"), code},
             {QStringLiteral("pd"), PasswordHash::hash(password)},
             {QStringLiteral("id"), id},
             {QStringLiteral("name"), QStringLiteral("操作员") + code}});
        // Each grant becomes one yhqxb row keyed by the operator code in loginuser; the delete and
        // code-change tests count these rows.
        for (const QString &g : grants)
            m_program->serverExec(
                QStringLiteral(
                    "insert into yhqxb (loginuser, funcename, funccname) values (:u, :f, '')"),
                {{QStringLiteral("u"), code}, {QStringLiteral("f"), g}});
    }

    // Sets the global userfm, which cleanup deletes, and returns it for convenience.
    Tuserfm *openWindow()
    {
        userfm = new Tuserfm;
        QApplication::processEvents(); // the boxes show once the window's events have run
        // Makes the window active so the focus it sets is what QApplication::focusWidget reports
        // in saveRefusals.
        QApplication::setActiveWindow(userfm);
        return userfm;
    }

    // Moves the quserk cursor to the operator's row and then runs the grid's click handler, so the
    // edits load that row as a mouse click would.
    void clickRow(const QString &code)
    {
        // A failure here records the test failure but ends only this helper; the caller keeps
        // running.
        QVERIFY(dbhouse->quserk->locate(QStringLiteral("dm"), code));
        userfm->DBGrid1CellClick();
    }

    void fill(const QString &scope, const QString &code, const QString &name, const QString &id)
    {
        // findText gives -1 for a text the box doesn't hold, such as the empty scope of the "no
        // scope" row, and setCurrentIndex(-1) leaves nothing selected.
        userfm->ComboBox1->setCurrentIndex(userfm->ComboBox1->findText(scope));
        userfm->DBEdit1->setText(code);
        userfm->DBEdit2->setText(name);
        userfm->DBEdit3->setText(id);
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        // A new operator's ckmc comes from this setting, as the first test's "张三/1-2/自已输入的数据/主仓库"
        // shows.
        GlobalSettings->str_ckmc = QStringLiteral("主仓库");
    }

    void cleanup()
    {
        // The window goes before the fixture it was built on, and LoggedIn is cleared so every
        // test starts logged out.
        delete userfm;
        userfm = nullptr;
        m_program.reset();
        LoggedIn = false;
    }

    void newOperatorLogsInWithItsPassword()
    {
        openWindow();
        fill(QStringLiteral("自已输入的数据"), QStringLiteral("op1"), QStringLiteral("张三"),
             QStringLiteral("1-2"));
        answerPassword(QStringLiteral("1234"));
        // spSkinButton5 saves; the answerPassword lambda supplies the password when the entry
        // dialog is opened.
        userfm->spSkinButton5->click();
        // An empty shown list means no message came up; on failure the last message text is
        // printed.
        QVERIFY2(script().shown.isEmpty(), qPrintable(script().lastText()));
        // The fields are joined with '/' so one comparison checks the name, ID, scope and
        // warehouse together.
        QCOMPARE(
            value(QStringLiteral("select loginuser || '/' || userid || '/' || grant1 || '/' || "
                                 "ckmc from userk where dm = 'op1'"))
                .toString(),
            QStringLiteral("张三/1-2/自已输入的数据/主仓库"));
        const QString stored =
            value(QStringLiteral("select pd from userk where dm = 'op1'")).toString();
        // The stored value is a hash, not the typed "1234".
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(userfm->DBEdit1->isReadOnly());
        // Two rows: the fixture's own administrator plus op1.
        QCOMPARE(dbhouse->quserk->recordCount(), 2);

        // The wrong password is tried first, so the later success cannot be due to an earlier
        // login.
        QVERIFY(!logsIn(QStringLiteral("op1"), QStringLiteral("4321")));
        QVERIFY(logsIn(QStringLiteral("op1"), QStringLiteral("1234")));
        QCOMPARE(OperatorId, QStringLiteral("1-2"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString all = QStringLiteral("所有");
        // Each row gives an invalid form, the single message it must produce, and the edit that
        // must get focus; an empty focus is not checked.
        QTest::newRow("no scope") << ""
                                  << "op1"
                                  << "a"
                                  << "101"
                                  << "1"
                                  << "数据管理范围不能为空!"
                                  << "";
        QTest::newRow("no code") << all << ""
                                 << "a"
                                 << "101"
                                 << "1"
                                 << "请输入用户代号!"
                                 << "DBEdit1";
        QTest::newRow("no name") << all << "op1"
                                 << ""
                                 << "101"
                                 << "1"
                                 << "请输入用户姓名!"
                                 << "DBEdit2";
        QTest::newRow("no id") << all << "op1"
                               << "a"
                               << ""
                               << "1"
                               << "请输入用户ID号!"
                               << "DBEdit3";
        // The ID must be exactly three characters: "12" and, in the next row, "1234" both give the
        // same refusal.
        QTest::newRow("short id") << all << "op1"
                                  << "a"
                                  << "12"
                                  << "1"
                                  << "输入用户ID号长度应为3位!"
                                  << "DBEdit3";
        QTest::newRow("long id") << all << "op1"
                                 << "a"
                                 << "1234"
                                 << "1"
                                 << "输入用户ID号长度应为3位!"
                                 << "DBEdit3";
        // "001" is an ID already in userk before the test adds anything.
        QTest::newRow("id taken") << all << "op1"
                                  << "a"
                                  << "001"
                                  << "1"
                                  << "用户ID不能重复！"
                                  << "";
        // "ADMIN" clashes with the fixture's "admin", so the code check ignores case.
        QTest::newRow("code taken") << all << "ADMIN"
                                    << "a"
                                    << "101"
                                    << "1"
                                    << "用户重复，请重新输入!"
                                    << "";
        // A cancelled entry and an empty one are refused with the same message.
        QTest::newRow("entry cancelled") << all << "op1"
                                         << "a"
                                         << "101" << QString() << "密码不能为空！"
                                         << "";
        QTest::newRow("entry empty") << all << "op1"
                                     << "a"
                                     << "101"
                                     << ""
                                     << "密码不能为空！"
                                     << "";
    }

    void saveRefusals()
    {
        QFETCH(QString, scope);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        openWindow();
        fill(scope, code, name, id);
        answerPassword(password);
        userfm->spSkinButton5->click();
        // Exactly one message: checking stops at the first fault in the form.
        QCOMPARE(script().texts(), QStringList{message});
        // Still only the fixture's row, so a refused save writes nothing.
        QCOMPARE(count(QStringLiteral("select count(*) from userk")), 1);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void nameRefusals_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString all = QStringLiteral("用户姓名不能为“所有”！");
        const QString taken = QStringLiteral("用户姓名不能重复！");
        QTest::newRow("new: all") << false << "所有" << all;
        // Surrounding spaces are trimmed before the "所有" check.
        QTest::newRow("new: all with spaces") << false << " 所有 " << all;
        // 操作员op1 is the name addOperator gives op1 in nameRefusals.
        QTest::newRow("new: taken") << false << "操作员op1" << taken;
        QTest::newRow("rename: all") << true << "所有" << all;
        QTest::newRow("rename: taken") << true << "ADMIN" << taken;
        const QString onDocuments =
            QStringLiteral("该姓名已记录在其他操作员录入的单据上，不能使用！");
        // "旧名" is in no userk row, only on the dd_ckhzb document written in nameRefusals.
        QTest::newRow("new: a renamed operator's old name") << false << "旧名" << onDocuments;
        QTest::newRow("rename: a renamed operator's old name") << true << "旧名" << onDocuments;
    }

    // The data scope tells operators apart by name, and "所有" there means everybody: such a
    // name is refused, for a new operator and in the name dialog, and nothing is written.
    void nameRefusals()
    {
        QFETCH(bool, rename);
        QFETCH(QString, name);
        QFETCH(QString, message);
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1"));
        // Documents keep their makers' names, also that of an operator renamed since.
        m_program->serverExec(
            QStringLiteral("insert into dd_ckhzb(xsdh,czy) values('CK1','旧名')"));
        openWindow();
        // A new operator would get a password, so only the name check can stop the save.
        answerPassword(QStringLiteral("5"));
        if (rename) {
            clickRow(QStringLiteral("op1"));
            // spSkinButton11 opens the name dialog TFormxgxm; the lambda replaces the password
            // answer set just before.
            script().runModal = [name](QDialog *d) {
                auto *dialog = qobject_cast<TFormxgxm *>(d);
                dialog->Edit2->setText(name);
                dialog->BitBtn1->click();
                return dialog->result();
            };
            userfm->spSkinButton11->click();
        } else {
            fill(QStringLiteral("所有"), QStringLiteral("op2"), name, QStringLiteral("102"));
            userfm->spSkinButton5->click();
        }
        QCOMPARE(script().texts(), QStringList{message});
        // Two rows remain, admin and op1, and op1 keeps its name.
        QCOMPARE(count(QStringLiteral("select count(*) from userk")), 2);
        QCOMPARE(value(QStringLiteral("select loginuser from userk where dm = 'op1'")).toString(),
                 QStringLiteral("操作员op1"));
    }

    // The operator who holds a name that documents carry keeps it.
    void ownNameOnDocuments()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1"));
        // The document carries op1's current name, and dd_rkhzb is checked here as dd_ckhzb is in
        // nameRefusals.
        m_program->serverExec(
            QStringLiteral("insert into dd_rkhzb(ddbh,czy) values('RK1','操作员op1')"));
        openWindow();
        clickRow(QStringLiteral("op1"));
        script().runModal = [](QDialog *d) {
            auto *dialog = qobject_cast<TFormxgxm *>(d);
            dialog->Edit2->setText(QStringLiteral("操作员op1"));
            dialog->BitBtn1->click();
            return dialog->result();
        };
        userfm->spSkinButton11->click();
        // No message: the name is accepted because it belongs to op1 itself.
        QCOMPARE(script().texts(), QStringList());
    }

    // A change keeps the stored password unless a new one is entered; a changed code takes
    // the operator's grants along, and an ID of another operator is refused.
    void changedOperator()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1234"),
                    {QStringLiteral("N1")});
        openWindow();
        clickRow(QStringLiteral("op1"));
        // Clicking the row loads its name and scope into the edits.
        QCOMPARE(userfm->DBEdit2->text(), QStringLiteral("操作员op1"));
        QCOMPARE(userfm->ComboBox1->currentText(), QStringLiteral("所有"));
        // keyClicks appends to the loaded text, giving 操作员op1B.
        QTest::keyClicks(userfm->DBEdit2, QStringLiteral("B"));
        // Cancelling the password entry on a change keeps the stored password, which the login
        // with 1234 then confirms.
        answerPassword(QString());
        userfm->spSkinButton5->click();
        QVERIFY2(script().shown.isEmpty(), qPrintable(script().lastText()));
        QCOMPARE(value(QStringLiteral("select loginuser from userk where dm = 'op1'")).toString(),
                 QStringLiteral("操作员op1B"));
        QVERIFY(logsIn(QStringLiteral("op1"), QStringLiteral("1234")));

        // The row is clicked again to reload the edits from the saved record before the next
        // change.
        clickRow(QStringLiteral("op1"));
        userfm->DBEdit3->clear();
        // 001 is held by another operator, so the change is refused.
        QTest::keyClicks(userfm->DBEdit3, QStringLiteral("001"));
        userfm->spSkinButton5->click();
        QCOMPARE(script().lastText(), QStringLiteral("用户ID不能重复！"));

        clickRow(QStringLiteral("op1"));
        userfm->DBEdit1->clear();
        QTest::keyClicks(userfm->DBEdit1, QStringLiteral("op2"));
        answerPassword(QStringLiteral("77"));
        // Return in the ID edit saves as the save button does; afterwards no op1 row is left and
        // its grant has moved to op2.
        QTest::keyClick(userfm->DBEdit3, Qt::Key_Return);
        QCOMPARE(count(QStringLiteral("select count(*) from userk where dm = 'op1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op2'")), 1);
        QVERIFY(logsIn(QStringLiteral("op2"), QStringLiteral("77")));
    }

    void administratorIsProtected()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1"));
        openWindow();
        clickRow(QStringLiteral("admin"));
        QVERIFY(userfm->DBEdit1->isReadOnly());
        // spSkinButton2 is refused for the administrator.
        userfm->spSkinButton2->click();
        QCOMPARE(script().lastText(), QStringLiteral("超级用户不能修改！"));
        QTest::keyClicks(userfm->DBEdit2, QStringLiteral("B"));
        userfm->DBEdit1->setText(QStringLiteral("boss"));
        answerPassword(QStringLiteral("5"));
        // Saving is also refused after the code and name edits were changed, and no row with code
        // "boss" appears.
        userfm->spSkinButton5->click();
        QCOMPARE(script().lastText(), QStringLiteral("超级用户不能修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from userk where dm = 'boss'")), 0);
        clickRow(QStringLiteral("admin"));
        // A Yes is queued so that the refusal below comes from the administrator rule, not from a
        // declined confirmation.
        script().answers << Prompt::Yes;
        userfm->spSkinButton3->click();
        QCOMPARE(script().lastText(), QStringLiteral("超级用户，不能删除!"));
        QCOMPARE(count(QStringLiteral("select count(*) from userk where dm = 'admin'")), 1);
        // The administrator's grants stay too.
        QVERIFY(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'admin'")) > 0);
    }

    // The grants go with the operator, so a later operator with the same code starts without.
    void deleteTakesTheGrants()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1"),
                    {QStringLiteral("N1"), QStringLiteral("m_ddgl")});
        openWindow();
        clickRow(QStringLiteral("op1"));
        // Answers are consumed in order: No declines the first delete, Yes confirms the second.
        script().answers << Prompt::No << Prompt::Yes;
        userfm->spSkinButton3->click();
        QCOMPARE(count(QStringLiteral("select count(*) from userk where dm = 'op1'")), 1);
        userfm->spSkinButton3->click();
        // Both deletes asked the same confirmation, and only the second removed op1 and its two
        // grants.
        QCOMPARE(script().texts(), QStringList(2, QStringLiteral("您确定要删除该记录吗？!")));
        QCOMPARE(count(QStringLiteral("select count(*) from userk where dm = 'op1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op1'")), 0);
        // After the delete the cursor lands on admin, the only row left.
        QCOMPARE(userfm->DBEdit1->text(), QStringLiteral("admin"));

        // Deleting the last remaining operator is refused.
        userfm->spSkinButton3->click();
        QCOMPARE(script().lastText(), QStringLiteral("系统至少要有一条用户登录记录!"));
    }

    // Another workstation deleted the operator and gave its code to a new one meanwhile: the
    // new operator and its grants stay, and the list shows it.
    void deleteLeavesAnOperatorWhoseCodeWasTaken()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1"));
        openWindow();
        clickRow(QStringLiteral("op1"));
        // The row is removed on the server after the window loaded it, and a new op1 with ID 102
        // takes its code.
        m_program->serverExec(QStringLiteral("delete from userk where dm = 'op1'"));
        addOperator(QStringLiteral("op1"), QStringLiteral("102"), QStringLiteral("2"),
                    {QStringLiteral("N1")});
        script().answers << Prompt::Yes;
        userfm->spSkinButton3->click();
        // After the confirmation, the delete finds that the shown row no longer matches the stored
        // one and reports ShownRow::staleMessage instead of deleting by code alone.
        QCOMPARE(script().texts(), (QStringList{QStringLiteral("您确定要删除该记录吗？!"),
                                                ShownRow::staleMessage()}));
        QCOMPARE(count(QStringLiteral("select count(*) from userk where userid = '102'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op1'")), 1);
        // The list now shows the new op1, with ID 102.
        clickRow(QStringLiteral("op1"));
        QCOMPARE(userfm->DBEdit3->text(), QStringLiteral("102"));
    }

    void passwordChange()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1234"));
        openWindow();
        clickRow(QStringLiteral("op1"));
        // Captured by reference, so setting it at the second attempt changes what the lambda
        // types.
        QString oldPassword = QStringLiteral("999");
        script().runModal = [&oldPassword](QDialog *d) {
            auto *change = qobject_cast<Tmmlr1_fm *>(d);
            change->Edit1->setText(oldPassword);
            change->Edit2->setText(QStringLiteral("5678"));
            change->Edit3->setText(QStringLiteral("5678"));
            change->BitBtn1->click();
            return change->result();
        };
        // Both spSkinButton6 and the N1 action open the password change dialog Tmmlr1_fm.
        userfm->spSkinButton6->click();
        QCOMPARE(script().lastText(), QStringLiteral("原密码输入不对！"));
        // The refused change left the old password working.
        QVERIFY(logsIn(QStringLiteral("op1"), QStringLiteral("1234")));

        oldPassword = QStringLiteral("1234");
        userfm->N1->trigger();
        QCOMPARE(script().lastText(), QStringLiteral("密码成功更改！"));
        QVERIFY(!logsIn(QStringLiteral("op1"), QStringLiteral("1234")));
        QVERIFY(logsIn(QStringLiteral("op1"), QStringLiteral("5678")));
    }

    void keysChooseTheOperator_data()
    {
        QTest::addColumn<int>("key");
        // With only the administrator, every key below chooses admin; with op1 added, Down moves
        // to op1.
        QTest::addColumn<bool>("second"); // a second operator after the administrator
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("password");
        const QString admin = QStringLiteral("admin");
        const QString adminPassword = TestDatabase::adminPassword();
        QTest::newRow("down, the only operator")
            << int(Qt::Key_Down) << false << admin << adminPassword;
        QTest::newRow("up, the only operator")
            << int(Qt::Key_Up) << false << admin << adminPassword;
        QTest::newRow("enter, the only operator")
            << int(Qt::Key_Return) << false << admin << adminPassword;
        QTest::newRow("space, the only operator")
            << int(Qt::Key_Space) << false << admin << adminPassword;
        QTest::newRow("down, to the second operator")
            << int(Qt::Key_Down) << true << QStringLiteral("op1") << QStringLiteral("1234");
    }

    // The window opens adding, nobody chosen: "密码修改" says so and asks nothing. A key on the
    // list chooses the row it lands on as a click does, also the only row, and the password
    // then changes by keys alone.
    void keysChooseTheOperator()
    {
        QFETCH(int, key);
        QFETCH(bool, second);
        QFETCH(QString, chosen);
        QFETCH(QString, password);
        if (second)
            addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1234"));
        openWindow();
        // Shown and exposed because the key events below need a visible window.
        userfm->show();
        QVERIFY(QTest::qWaitForWindowExposed(userfm));
        // An empty code means the window opened adding, with nobody chosen.
        QCOMPARE(userfm->DBEdit1->text(), QString());
        int asked = 0;
        // Captures asked and password by reference; each Return moves on to the next edit, and the
        // last one accepts the dialog.
        script().runModal = [&](QDialog *d) {
            ++asked;
            auto *change = qobject_cast<Tmmlr1_fm *>(d);
            change->show();
            QTest::keyClicks(change->Edit1, password);
            QTest::keyClick(change->Edit1, Qt::Key_Return);
            QTest::keyClicks(change->Edit2, QStringLiteral("5678"));
            QTest::keyClick(change->Edit2, Qt::Key_Return);
            QTest::keyClicks(change->Edit3, QStringLiteral("5678"));
            QTest::keyClick(change->Edit3, Qt::Key_Return);
            return change->result();
        };
        // Space on the focused button clicks it; the refusal comes before any dialog opens, so
        // asked stays 0.
        QTest::keyClick(userfm->spSkinButton6, Qt::Key_Space);
        QCOMPARE(script().texts(),
                 QStringList{QStringLiteral("请先在列表中选择要修改密码的操作员！")});
        QCOMPARE(asked, 0);

        // Cleared so that the next texts comparison sees only messages from the second attempt.
        script().shown.clear();
        userfm->DBGrid1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(userfm->DBGrid1->view(), Qt::Key(key));
        QCOMPARE(userfm->DBEdit1->text(), chosen);
        // The scope box follows the chosen row's grant1.
        QCOMPARE(userfm->ComboBox1->currentText(),
                 value(QStringLiteral("select grant1 from userk where dm = '%1'").arg(chosen))
                     .toString());
        QTest::keyClick(userfm->spSkinButton6, Qt::Key_Space);
        QCOMPARE(asked, 1);
        QCOMPARE(script().texts(), QStringList{QStringLiteral("密码成功更改！")});
        QVERIFY(logsIn(chosen, QStringLiteral("5678")));
    }

    void passwordChangeChecks_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        // Each row leaves one field empty or mismatched and names the message expected; "passes"
        // expects none.
        QTest::newRow("no old") << ""
                                << "2"
                                << "2"
                                << "请重输新密码！";
        QTest::newRow("no new") << "1"
                                << ""
                                << "2"
                                << "请输入新确认密码！";
        QTest::newRow("no confirmation") << "1"
                                         << "2"
                                         << ""
                                         << "请重输确认密码！";
        QTest::newRow("differ") << "1"
                                << "2"
                                << "3"
                                << "新密码与确认密码不相符,请重输！";
        QTest::newRow("passes") << "1"
                                << "2"
                                << "2"
                                << "";
    }

    void passwordChangeChecks()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        Tmmlr1_fm dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Edit1->setText(oldPassword);
        dialog.Edit2->setText(newPassword);
        dialog.Edit3->setText(confirmation);
        QTest::keyClick(dialog.Edit3, Qt::Key_Return);
        // For the "passes" row no message is shown, so lastText is compared with the empty text.
        QCOMPARE(script().lastText(), message);
        QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
        // oldPassword gives the typed old password only when the dialog was accepted, otherwise an
        // empty string.
        QCOMPARE(dialog.oldPassword(), message.isEmpty() ? oldPassword : QString());
    }

    void passwordBoxTakesDigitsOnly()
    {
        TDialogfm dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // "12a34567890": the 'a' is refused, the digits are kept up to seven, giving 1234567, and
        // the rest are dropped; one message is shown in all.
        QTest::keyClicks(dialog.Edit1, QStringLiteral("12a34567890"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("1234567"));
        QCOMPARE(script().texts(), QStringList{QStringLiteral("密码为数字，且最长为7位")});
        QCOMPARE(dialog.Edit1->echoMode(), QLineEdit::Password);
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        // Return confirms, and password returns the masked text.
        QCOMPARE(dialog.password(), QStringLiteral("1234567"));
    }

    void scopeAndNameOfTheAdministrator()
    {
        openWindow();
        clickRow(QStringLiteral("admin"));
        script().runModal = [](QDialog *d) {
            // One lambda answers both dialogs: index 1 of the scope box (TFormfwts) and a new name
            // for TFormxgxm. The administrator may change these two even though other changes are
            // refused.
            if (auto *scope = qobject_cast<TFormfwts *>(d)) {
                scope->ComboBox1->setCurrentIndex(1);
                scope->BitBtn1->click();
            } else if (auto *name = qobject_cast<TFormxgxm *>(d)) {
                name->Edit2->setText(QStringLiteral("老板"));
                name->BitBtn1->click();
            }
            return d->result();
        };
        userfm->spSkinButton8->click();
        userfm->spSkinButton11->click();
        QCOMPARE(
            value(QStringLiteral("select grant1 || '/' || loginuser from userk where dm = 'admin'"))
                .toString(),
            QStringLiteral("自已输入的数据/老板"));
    }

    // Another workstation deleted the operator meanwhile: the change fails instead of reporting
    // nothing.
    void changesOfAnOperatorDeletedMeanwhileFail()
    {
        addOperator(QStringLiteral("op1"), QStringLiteral("101"), QStringLiteral("1"));
        openWindow();
        clickRow(QStringLiteral("op1"));
        m_program->serverExec(QStringLiteral("delete from userk where dm = 'op1'"));
        QStringList errors;
        // Errors caught by Guard are collected here instead of going to the default handler.
        Guard::setHandler(
            [&errors](const std::exception &e) { errors << QString::fromUtf8(e.what()); });
        // Restores the default handler when the test ends, so later tests are not affected.
        const auto unset = qScopeGuard([] { Guard::setHandler(nullptr); });
        script().runModal = [](QDialog *d) {
            if (auto *scope = qobject_cast<TFormfwts *>(d))
                scope->BitBtn1->click();
            else if (auto *name = qobject_cast<TFormxgxm *>(d))
                name->BitBtn1->click();
            return d->result();
        };
        userfm->spSkinButton8->click();
        userfm->spSkinButton11->click();
        // Each of the two changes fails once, with the same message.
        QCOMPARE(errors, QStringList(2, QStringLiteral("记录已被其他用户修改或删除")));
    }
};

// Creates the application object that the widgets need and runs every private slot as a test, with
// init and cleanup around each one.
QTEST_MAIN(TestUser)
#include "tst_user.moc"
