#include "finance/cwskgl_fk.h"
#include "finance/gystj.h"
#include "masterdata/khgl.h"
#include "stockin/rkgl.h"
#include "stockout/ckglll.h"
#include "tests/support/framefixture.h"
#include "tests/support/namedwidget.h"

#include <QDialog>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The menu and the navigation panel: which windows they open and close, by keys too, and what
// a missing right keeps shut.
class TestNavigation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FrameFixture> m_program;

private slots:
    void init() { m_program = std::make_unique<FrameFixture>(); }
    void cleanup() { m_program.reset(); }

    void navigation()
    {
        m_program->logIn();
        Formmain->menuItem(QStringLiteral("s_khgl"))->setEnabled(true);
        Formmain->menuItem(QStringLiteral("N1"))->setEnabled(true);
        m_program->trigger("s_khgl");
        QVERIFY(Formkhgl);
        m_program->trigger("N5"); // the statistics open beside the others
        QVERIFY(Formkhgl);
        QVERIFY(Formgystj);
        TFormgystj *statistics = Formgystj;
        m_program->trigger("N5");
        QCOMPARE(Formgystj, statistics);
        QCOMPARE(m_program->windows(), 2);

        m_program->trigger("N1");
        QVERIFY(!Formkhgl);
        QVERIFY(!Formgystj);
        QVERIFY(Formrkgl);
        TFormrkgl *first = Formrkgl;
        m_program->click("spSkinButton5");
        QVERIFY(Formrkgl);
        QVERIFY(Formrkgl != first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_program->windows(), 1);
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
        m_program->logIn();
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

    void f6WithNoWindowOpen_data()
    {
        QTest::addColumn<QString>("used"); // the button whose window was open and is closed
        QTest::addColumn<QString>("reached");
        QTest::newRow("none used yet") << QString() << "spSkinButton8";
        QTest::newRow("after a window of the panel closed") << "spSkinButton12"
                                                            << "spSkinButton12";
    }

    // With no window open, F6 goes to the panel's button last used, or its first, also from
    // the fold button, where Space would fold the panel away: Space then opens the button's
    // window, and the panel stays open.
    void f6WithNoWindowOpen()
    {
        QFETCH(QString, used);
        QFETCH(QString, reached);
        m_program->logIn();
        Formmain->menuItem(QStringLiteral("s_khgl"))->setEnabled(true);
        Formmain->show();
        QVERIFY(QTest::qWaitForWindowActive(Formmain));
        NAMED_WIDGET(collapse, QToolButton, Formmain, QStringLiteral("navigationCollapse"));
        NAMED_WIDGET(last, QPushButton, Formmain, QStringLiteral("spSkinButton12"));
        if (!used.isEmpty()) {
            NAMED_WIDGET(button, QPushButton, Formmain, used);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(m_program->windows(), 1);
            Formmain->mdiArea->activeSubWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(m_program->windows(), 0);
        }
        collapse->setFocus(Qt::TabFocusReason);
        QTest::keyClick(collapse, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget()->objectName(), reached);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_program->windows(), 1);
        QVERIFY(last->isVisible());
        QCOMPARE(collapse->arrowType(), Qt::LeftArrow);
        QCOMPARE(m_program->script.texts(), QStringList());
    }

    void missingRight()
    {
        m_program->logIn();
        Formmain->menuItem(QStringLiteral("s_khgl"))->setEnabled(true);
        m_program->trigger("s_khgl");
        Formmain->menuItem(QStringLiteral("N23"))->setEnabled(false);
        Formmain->menuItem(QStringLiteral("N29"))->setEnabled(false);
        m_program->click("spSkinButton12");
        QCOMPARE(m_program->script.lastText(), QStringLiteral("您没有此权限！"));
        QVERIFY(!Formckglll);
        m_program->click("spSkinButton7");
        QVERIFY(!Formcwskgl_fk);
        QVERIFY(Formkhgl); // nothing was closed
        Formmain->menuItem(QStringLiteral("N29"))->setEnabled(true);
        m_program->click("spSkinButton7");
        QVERIFY(Formcwskgl_fk);
        QVERIFY(!Formkhgl);
    }

    void settingsDialogClosesOthersFirst()
    {
        m_program->logIn();
        m_program->trigger("N14");
        Formmain->menuItem(QStringLiteral("s_jcsz"))->setEnabled(true);
        int openWhenShown = -1;
        QString caption;
        m_program->script.runModal = [&](QDialog *dialog) {
            openWhenShown = static_cast<int>(Formmain->mdiArea->subWindowList().size());
            caption = dialog->windowTitle();
            return 0;
        };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_program->click("spSkinButton13");
        QCOMPARE(caption, QStringLiteral("基础参数设置"));
        QCOMPARE(openWhenShown, 0);
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
