#include "app/main.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "core/mdiform.h"
#include "documents/worktable.h"
#include "finance/cwskgl_fk.h"
#include "finance/gystj.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/khgl.h"
#include "operators/login.h"
#include "platform/db/dberror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/report/reportpreview.h"
#include "stockin/rkgl.h"
#include "stockin/rkmxcx.h"
#include "stockin/stockinkind.h"
#include "stockin/xzrk.h"
#include "stockout/ckglll.h"
#include "tests/support/goodsline.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class FailingWindow;
FailingWindow *failingWindow = nullptr;

class FailingWindow : public MdiForm
{
public:
    FailingWindow() : MdiForm(failingWindow, QStringLiteral("失败"))
    {
        throw DbError(QStringLiteral("连接已断开"), true);
    }
};

class TestMainFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    // The menu and the panel as a login leaves them.
    void logIn() { Formmain->setCommandsEnabled(true); }

    void click(const char *button)
    {
        // The navigation panel's button: the management windows have buttons of the same names.
        NAMED_WIDGET(panel, QDockWidget, Formmain, QStringLiteral("navigation"));
        NAMED_WIDGET(pressed, QPushButton, panel, QString::fromLatin1(button));
        pressed->click();
    }
    void trigger(const char *item) { Formmain->menuItem(QString::fromLatin1(item))->trigger(); }
    int windows() { return static_cast<int>(Formmain->mdiArea->subWindowList().size()); }
    QByteArray settingsBytes()
    {
        QFile f(m_program->settingsFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        dbhouse->adobd->close();
        Formmain = new TFormmain;
        Formmain->Timer3->stop();
    }

    void cleanup()
    {
        delete Formmain;
        Formmain = nullptr;
        m_program.reset();
        LoggedIn = false;
    }

    void startWithLocalFileForcesSettings()
    {
        Formmain->FormShow();
        QVERIFY(dbhouse->adobd->isConnected());
        QVERIFY(m_program->script.shown.isEmpty());
        TGlobal reread;
        QCOMPARE(reread.strdyxz, QStringLiteral("2"));
        QCOMPARE(reread.strdyhs, QStringLiteral("10"));
        QCOMPARE(reread.s_qydj, QStringLiteral("是"));
        QCOMPARE(reread.strdcjg, QStringLiteral("否"));
        QCOMPARE(reread.s_kc, QStringLiteral("否"));
        QVERIFY(reread.strautopath.endsWith(QStringLiteral("backup")));
    }

    // A damaged settings file is kept aside before the start saves, and reported once the
    // window is up, before the login: a box raised while the window is being shown would keep it
    // from being drawn.
    void startWithDamagedSettings()
    {
        delete GlobalSettings; // saves what it holds
        QFile file(m_program->settingsFile());
        QVERIFY(file.open(QIODevice::Append));
        file.write("\xff\xfe\n");
        file.close();
        const QByteArray damaged = settingsBytes();
        GlobalSettings = new TGlobal;
        Formmain->show();
        QVERIFY(m_program->script.shown.isEmpty());
        QVERIFY(dbhouse->adobd->isConnected());
        qsizetype shownBeforeLogin = -1;
        m_program->script.runModal = [&](QDialog *dialog) {
            shownBeforeLogin = m_program->script.shown.size();
            return dialog->result();
        };
        Formmain->Timer3Timer();
        QCOMPARE(shownBeforeLogin, 1);
        const QString copy = m_program->settingsFile() + QStringLiteral(".damaged");
        QCOMPARE(m_program->script.shown.size(), 1);
        QVERIFY2(m_program->script.lastText().contains(QStringLiteral("已损坏")) &&
                     m_program->script.lastText().contains(copy),
                 qPrintable(m_program->script.lastText()));
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QVERIFY(TGlobal().damageReport().isEmpty());
    }

    // A program folder without the print templates gets the shipped ones at its first start,
    // with settings that name only the database, and a document previews with them at once; a
    // template there already, as the designer left it, stays.
    void startPutsInTheShippedTemplates()
    {
        const QString folder = m_program->database().home() + QStringLiteral("report/");
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QDir().mkpath(folder));
        QFile edited(folder + QStringLiteral("sdgck2w.rmf"));
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("edited");
        edited.close();

        Formmain->FormShow();
        QCOMPARE(m_program->script.texts(), QStringList());
        const QStringList rmf{QStringLiteral("*.rmf")};
        QCOMPARE(QDir(folder).entryList(rmf, QDir::Files),
                 QDir(qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report"))
                     .entryList(rmf, QDir::Files));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(edited.readAll(), QByteArray("edited"));
        QVERIFY(QFileInfo(folder + QStringLiteral("sdgrk2.rmf")).isWritable());

        OperatorName = DocumentMaker = QStringLiteral("张三");
        TFormxzrk editor(nullptr);
        editor.iniClick();
        NAMED_WIDGET(code, QLineEdit, &editor, QStringLiteral("Edit21"));
        code->setText(QStringLiteral("G1"));
        NAMED_WIDGET(name, QLineEdit, &editor, QStringLiteral("Edit3"));
        name->setText(QStringLiteral("纸业"));
        WorkTable(StockInKind()).insertLine(goodsLine(QStringLiteral("A"), 4, 2.5));
        editor.retotalShown();
        QStringList previewed;
        m_program->script.runModal = [&previewed](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                previewed << preview->pages().value(0).texts().join(QLatin1Char('|'));
            return 0;
        };
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        NAMED_WIDGET(button, QPushButton, &editor, QStringLiteral("BitBtn5"));
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(m_program->script.texts(),
                 QStringList{QStringLiteral("本次付款金额为0,确认要打印吗？")});
        QCOMPARE(previewed.size(), 1);
        QVERIFY2(previewed.first().contains(QStringLiteral("物料A")),
                 qPrintable(previewed.first()));
    }

    void startWithoutLocalFile()
    {
        QFile::remove(m_program->database().home() + QStringLiteral("dat/djdb.db"));
        const QByteArray before = settingsBytes();
        Formmain->Timer3->start();
        Formmain->FormShow();
        QCOMPARE(m_program->script.shown.size(), 1);
        QCOMPARE(m_program->script.lastText(), QStringLiteral("bd_data error\n数据库文件不存在：") +
                                                   m_program->database().home() +
                                                   QStringLiteral("dat/djdb.db"));
        QVERIFY(!Formmain->Timer3->isActive()); // no login follows
        QCOMPARE(settingsBytes(), before);
        QVERIFY(!QFile::exists(m_program->database().home() + QStringLiteral("dat/djdb.db")));
    }

    // Before the login nothing opens from the menu or the panel.
    void loginTimer()
    {
        Formmain->FormShow();
        Formmain->show();
        QVERIFY(!Formmain->menuItem(QStringLiteral("m_jcsjgl"))->isEnabled());
        click("spSkinButton8");
        QCOMPARE(windows(), 0);
        m_program->script.runModal = [](QDialog *dialog) {
            auto *login = qobject_cast<Tloginfm *>(dialog);
            login->show();
            login->Edit1->setText(QStringLiteral("admin"));
            login->Edit2->setText(TestDatabase::adminPassword());
            login->spSkinButton3->click();
            return login->result();
        };
        Formmain->Timer3Timer();
        QVERIFY(LoggedIn);
        QVERIFY(Formmain->isVisible());
        QVERIFY(Formmain->menuItem(QStringLiteral("m_jcsjgl"))->isEnabled());
        click("spSkinButton8");
        QVERIFY(Formkhgl);

        LoggedIn = false;
        m_program->script.runModal = [](QDialog *dialog) { return dialog->result(); };
        Formmain->Timer3Timer();
        QVERIFY(!Formmain->isVisible()); // no login: the frame closes
    }

    // A step after the password check fails: the operator is logged in, yet "退出" still ends
    // the program.
    void leavingAfterAFailedLoginStepCloses()
    {
        Formmain->FormShow();
        m_program->serverExec(QStringLiteral("drop table dd_jfcsb"));
        m_program->script.runModal = [](QDialog *dialog) {
            auto *login = qobject_cast<Tloginfm *>(dialog);
            login->show();
            login->Edit1->setText(QStringLiteral("admin"));
            login->Edit2->setText(TestDatabase::adminPassword());
            login->spSkinButton3->click();
            if (!LoggedIn || !login->isVisible())
                return -1;
            login->spSkinButton1->click();
            return login->result();
        };
        Formmain->show();
        Formmain->Timer3Timer();
        QVERIFY(m_program->script.lastText().startsWith(QStringLiteral("操作失败：")));
        QVERIFY(LoggedIn);
        QVERIFY(!Formmain->isVisible());
    }

    void navigation()
    {
        logIn();
        Formmain->menuItem(QStringLiteral("s_khgl"))->setEnabled(true);
        Formmain->menuItem(QStringLiteral("N1"))->setEnabled(true);
        trigger("s_khgl");
        QVERIFY(Formkhgl);
        trigger("N5"); // the statistics open beside the others
        QVERIFY(Formkhgl);
        QVERIFY(Formgystj);
        TFormgystj *statistics = Formgystj;
        trigger("N5");
        QCOMPARE(Formgystj, statistics);
        QCOMPARE(windows(), 2);

        trigger("N1");
        QVERIFY(!Formkhgl);
        QVERIFY(!Formgystj);
        QVERIFY(Formrkgl);
        TFormrkgl *first = Formrkgl;
        click("spSkinButton5");
        QVERIFY(Formrkgl);
        QVERIFY(Formrkgl != first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(windows(), 1);
    }

    // The requisition list and the payables statement have no menu item, so the panel folds
    // away sideways but never closes.
    void navigationPanelCollapses()
    {
        NAMED_WIDGET(panel, QDockWidget, Formmain, QStringLiteral("navigation"));
        QVERIFY(!(panel->features() & QDockWidget::DockWidgetClosable));
        Formmain->show();
        QVERIFY(QTest::qWaitForWindowExposed(Formmain));
        const int open = panel->width();
        NAMED_WIDGET(collapse, QToolButton, Formmain, QStringLiteral("navigationCollapse"));
        NAMED_WIDGET(item, QPushButton, Formmain, QStringLiteral("spSkinButton12"));
        collapse->click();
        QTRY_VERIFY(panel->width() < open / 2);
        QVERIFY(!item->isVisible());
        collapse->click();
        QTRY_COMPARE(panel->width(), open);
        QVERIFY(item->isVisible());
    }

    void keysOpenTheRequisitionList_data()
    {
        QTest::addColumn<QString>("window"); // the menu item opened first, if any
        QTest::addColumn<QList<int>>("keys");
        const int tab = Qt::Key_Tab;
        const int f6 = Qt::Key_F6;
        QTest::newRow("tab in the frame") << QString() << QList<int>{tab, tab, tab};
        QTest::newRow("f6 from a window") << "N1" << QList<int>{f6, tab, tab, tab};
        QTest::newRow("f6 back to the window and again")
            << "N1" << QList<int>{f6, tab, f6, f6, tab, tab};
    }

    // The requisition list has no menu item that opens it: its button is on the frame's Tab
    // road, and F6 goes between a management window, which keeps Tab within itself, and the
    // panel.
    void keysOpenTheRequisitionList()
    {
        QFETCH(QString, window);
        QFETCH(QList<int>, keys);
        logIn();
        Formmain->show();
        QVERIFY(QTest::qWaitForWindowActive(Formmain));
        if (!window.isEmpty()) {
            Formmain->menuItem(window)->setEnabled(true);
            Formmain->menuItem(window)->trigger();
            QVERIFY(
                Formmain->mdiArea->activeSubWindow()->isAncestorOf(QApplication::focusWidget()));
        }
        const auto press = [](int key) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : Formmain, Qt::Key(key));
        };
        for (int key : std::as_const(keys))
            press(key);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("spSkinButton12"));
        press(Qt::Key_Space);
        QVERIFY(Formckglll);
        QCOMPARE(Formmain->mdiArea->activeSubWindow()->widget(),
                 static_cast<QWidget *>(Formckglll));
        QCOMPARE(m_program->script.texts(), QStringList());
    }

    void tabLeavesListGrids_data()
    {
        QTest::addColumn<QString>("opening"); // menu item or panel button; "picker" for goods
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("buttons"); // as they stand, from the grid on round
        QTest::addColumn<QString>("opensAt");     // the box that has the focus first, if named

        const QString documents = QStringLiteral("spSkinButton5 spSkinButton2 spSkinButton6 "
                                                 "spSkinButton3 spSkinButton1 spSkinButton4");
        const QString statement =
            QStringLiteral("BitBtn1 BitBtn5 BitBtn17 BitBtn2 BitBtn4 BitBtn6");
        const char *rows[][4] = {
            {"goods", "s_spsz", "dbgrid3",
             "BitBtn9 BitBtn1 BitBtn6 BitBtn3 BitBtn8 BitBtn10 BitBtn11 BitBtn4"},
            {"suppliers", "s_gysgl", "dbgrid3",
             "BitBtn9 BitBtn1 BitBtn2 BitBtn3 BitBtn10 BitBtn11 BitBtn4"},
            {"customers", "s_khgl", "dbgrid3",
             "BitBtn9 BitBtn1 BitBtn6 BitBtn3 BitBtn10 BitBtn11 BitBtn4"},
            {"employees", "s_ywygl", "dbgrid3", "BitBtn1 BitBtn2 BitBtn3 BitBtn4 BitBtn5 BitBtn6"},
            {"stock-in list", "N1", "dbgrid3", ""},
            {"sales list", "s_ckdgl", "dbgrid3", ""},
            {"requisitions", "spSkinButton12", "dbgrid3", ""},
            {"receipts", "s_yskcx", "DBGridEh1", "BitBtn61 BitBtn62 BitBtn1"},
            {"payments", "s_yfkcx", "DBGridEh1", "BitBtn61 BitBtn62 BitBtn1"},
            {"income and expense", "N33", "DBGridEh2",
             "BitBtn1 BitBtn2 BitBtn4 BitBtn5 BitBtn6 BitBtn17 BitBtn19"},
            {"payables statistics", "N5", "dbgrid3", "BitBtn1 BitBtn2 BitBtn3 BitBtn4"},
            {"receivables statement", "N29", "DBGridEh2", ""},
            {"payables statement", "spSkinButton7", "DBGridEh2", ""},
            {"goods picker", "picker", "dbgrid3", "BitBtn7 BitBtn5 BitBtn6 BitBtn8 BitBtn3"},
        };
        for (const auto &row : rows) {
            QString buttons = QString::fromLatin1(row[3]);
            if (buttons.isEmpty())
                buttons = QLatin1String(row[2]) == QLatin1String("dbgrid3") ? documents : statement;
            QTest::newRow(row[0]) << QString::fromLatin1(row[1]) << QString::fromLatin1(row[2])
                                  << buttons.split(QLatin1Char(' '))
                                  << (buttons == statement ? QStringLiteral("Edit1") : QString());
        }
    }

    // From a list's grid, full of rows, Tab reaches the first button and goes on through the
    // buttons in the order they stand; Shift+Tab reaches the last and goes back through them.
    // The arrows stay in the grid. A statement opens with the focus in its name box.
    void tabLeavesListGrids()
    {
        QFETCH(QString, opening);
        QFETCH(QString, grid);
        QFETCH(QStringList, buttons);
        QFETCH(QString, opensAt);
        for (int i = 1; i <= 30; ++i)
            for (const char *sql :
                 {"insert into dd_spmcb(spbh,spmc,wlorcp) values('S%1','纸%1','物料')",
                  "insert into dd_gysmcb(gysbh,gysmc) values('G%1','纸业%1')",
                  "insert into dd_khmcb(khbh,khmc) values('K%1','印务%1')",
                  "insert into dd_ywyb(bh,xm) values('Y%1','员工%1')"})
                m_program->serverExec(QString::fromLatin1(sql).arg(i));
        logIn();
        Formmain->show();
        QVERIFY(QTest::qWaitForWindowActive(Formmain));
        std::unique_ptr<QWidget> picker;
        QWidget *window = nullptr;
        if (opening == QLatin1String("picker")) {
            picker = std::make_unique<TFormdcspqmv>(nullptr);
            picker->show();
            QVERIFY(QTest::qWaitForWindowActive(picker.get()));
            window = picker.get();
        } else {
            if (auto *item = Formmain->menuBar()->findChild<QAction *>(opening)) {
                item->setEnabled(true);
                item->trigger();
            } else {
                click(qPrintable(opening));
            }
            window = Formmain->mdiArea->activeSubWindow()->widget();
        }
        if (!opensAt.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                     : QString(),
                         opensAt);
        NAMED_WIDGET(list, ListGrid, window, grid);
        QTRY_VERIFY(list->view()->isVisible()); // shown with the next events
        const auto fromGrid = [&](Qt::Key key, const QStringList &expected) {
            list->view()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list->view(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->view()));
            QStringList met;
            // The boxes and the other grid of the window may come first.
            for (int press = 0; press < 12 + expected.size() && met.size() < expected.size();
                 ++press) {
                QTest::keyClick(QApplication::focusWidget(), key);
                const QString name = QApplication::focusWidget()->objectName();
                if (buttons.contains(name) && !met.contains(name))
                    met << name;
                else if (met.isEmpty() && QApplication::focusWidget() == list->view())
                    QFAIL("Tab came back to the grid before any button");
            }
            QCOMPARE(met, expected);
        };
        fromGrid(Qt::Key_Tab, buttons);
        QStringList backwards = buttons;
        std::reverse(backwards.begin(), backwards.end());
        fromGrid(Qt::Key_Backtab, backwards);
        QCOMPARE(m_program->script.texts(), QStringList());
    }

    void missingRight()
    {
        logIn();
        Formmain->menuItem(QStringLiteral("s_khgl"))->setEnabled(true);
        trigger("s_khgl");
        Formmain->menuItem(QStringLiteral("N23"))->setEnabled(false);
        Formmain->menuItem(QStringLiteral("N29"))->setEnabled(false);
        click("spSkinButton12");
        QCOMPARE(m_program->script.lastText(), QStringLiteral("您没有此权限！"));
        QVERIFY(!Formckglll);
        click("spSkinButton7");
        QVERIFY(!Formcwskgl_fk);
        QVERIFY(Formkhgl); // nothing was closed
        Formmain->menuItem(QStringLiteral("N29"))->setEnabled(true);
        click("spSkinButton7");
        QVERIFY(Formcwskgl_fk);
        QVERIFY(!Formkhgl);
    }

    void settingsDialogClosesOthersFirst()
    {
        logIn();
        trigger("N14");
        Formmain->menuItem(QStringLiteral("s_jcsz"))->setEnabled(true);
        int openWhenShown = -1;
        QString caption;
        m_program->script.runModal = [&](QDialog *dialog) {
            openWhenShown = static_cast<int>(Formmain->mdiArea->subWindowList().size());
            caption = dialog->windowTitle();
            return 0;
        };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click("spSkinButton13");
        QCOMPARE(caption, QStringLiteral("基础参数设置"));
        QCOMPARE(openWhenShown, 0);
    }

    // Windows still open when the frame goes leave no stale instance behind, and a window
    // whose creation fails leaves no empty frame.
    void windowsGoWithTheFrame()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, new FailingWindow);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(windows(), 0);

        trigger("N14");
        trigger("N5");
        QVERIFY(Formrkmxcx && Formgystj);
        delete Formmain;
        Formmain = nullptr;
        QVERIFY(!Formrkmxcx);
        QVERIFY(!Formgystj);
    }

    void errorsAreShownAndTheConnectionReopened_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        const QString lostLines = QStringLiteral("server closed the connection unexpectedly\n"
                                                 "\tThis probably means the server terminated");
        QTest::newRow("connection lost")
            << true << lostLines << QString()
            << "与服务器的连接中断，本次没有改动任何数据：已重新连接，请再试一次。";
        QTest::newRow("statement refused") << false << QStringLiteral("连接已断开") << QString()
                                           << QStringLiteral("操作失败：连接已断开");
        QTest::newRow("server's message line")
            << false
            << QStringLiteral("ERROR:  duplicate key value violates unique constraint \"k\"\n"
                              "DETAIL:  Key (xsdh)=(CK1) already exists.\n"
                              "CONTEXT:  SQL statement \"insert into dd_ckhzb\"")
            << QStringLiteral("23505")
            << QStringLiteral("操作失败：数据库拒绝了本次操作。\n（数据库：duplicate key value "
                              "violates unique constraint \"k\"）");
        QTest::newRow("lock bound")
            << false << QStringLiteral("ERROR:  canceling statement due to lock timeout")
            << QStringLiteral("55P03")
            << QStringLiteral("另一台电脑正在修改同一记录，本次没有改动任何数据，请稍后再试。");
        QTest::newRow("translated severity")
            << false << QStringLiteral("错误:  除以零\nCONTEXT:  PL/pgSQL function")
            << QStringLiteral("22012") << QStringLiteral("操作失败：除以零");
    }

    // The box says in Chinese what happened, a server's English first line (without the
    // severity word) only as a detail; only a lost connection is reopened; the login waits
    // while the message is open.
    void errorsAreShownAndTheConnectionReopened()
    {
        QFETCH(bool, lost);
        QFETCH(QString, reason);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        dbhouse->adoconn->close();
        Formmain->Timer3->start();
        bool loginDueWhileShown = true;
        m_program->script.onBox = [&](const Prompt::Box &) {
            loginDueWhileShown = Formmain->Timer3->isActive();
        };
        Formmain->ApplicationEvents1Exception(DbError(reason, lost, code));
        QCOMPARE(m_program->script.lastText(), shown);
        QCOMPARE(dbhouse->adoconn->isConnected(), lost);
        QVERIFY(!loginDueWhileShown);
        QVERIFY(Formmain->Timer3->isActive());
    }
};

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
