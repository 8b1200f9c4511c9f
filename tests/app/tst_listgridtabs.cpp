/*
 * For each list window reachable from the frame, and for the goods picker opened on its own, fills
 * the goods, supplier, customer and employee tables with 30 rows each. The test then opens the
 * window and presses Tab and Shift+Tab from its grid, recording the listed buttons in the order
 * they first get the focus. The data function expands short rows into full expected button
 * sequences. The test presses each key on whatever widget has the focus at that moment, so the
 * real focus chain is what gets measured. A new FrameFixture for each row keeps the runs apart.
 */
#include "masterdata/dcspqmv.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "tests/support/framefixture.h"
#include "tests/support/namedwidget.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>

// Tab and Shift+Tab through the buttons of every list window, out of its grid and back.
class TestListGridTabs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FrameFixture> m_program;

private slots:
    void init() { m_program = std::make_unique<FrameFixture>(); }
    void cleanup() { m_program.reset(); }

    void tabLeavesListGrids_data()
    {
        QTest::addColumn<QString>("opening"); // menu item or panel button; "picker" for goods
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("buttons"); // as they stand, from the grid on round
        QTest::addColumn<QString>("opensAt");     // the box that has the focus first, if named

        // The shared button order for document lists whose grid is dbgrid3 and whose row lists no
        // buttons.
        const QString documents = QStringLiteral("spSkinButton5 spSkinButton2 spSkinButton6 "
                                                 "spSkinButton3 spSkinButton1 spSkinButton4");
        // The shared order for statements with no buttons of their own. These are also expected to
        // open with the focus in Edit1.
        const QString statement =
            QStringLiteral("BitBtn1 BitBtn5 BitBtn17 BitBtn2 BitBtn4 BitBtn6");
        // Each row holds: the row name, then the object name of a menu action or panel button (or
        // "picker"), then the ListGrid's name, then the buttons separated by spaces. An empty last
        // column selects one of the shared orders.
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
            // For example, "requisitions" uses dbgrid3 and gets the document order, while
            // "receivables statement" uses DBGridEh2 and gets the statement order.
            if (buttons.isEmpty())
                buttons = QLatin1String(row[2]) == QLatin1String("dbgrid3") ? documents : statement;
            // opensAt is "Edit1" only when the shared statement order was used. A row that lists
            // its own buttons gets no expected first focus, even when its grid is not dbgrid3, as
            // with receipts.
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
        // Each SQL template has its "%1" replaced by i, giving codes S1 to S30, G1 to G30 and so
        // on, enough rows to fill each grid.
        for (int i = 1; i <= 30; ++i)
            for (const char *sql :
                 {"insert into dd_spmcb(spbh,spmc,wlorcp) values('S%1','纸%1','物料')",
                  "insert into dd_gysmcb(gysbh,gysmc) values('G%1','纸业%1')",
                  "insert into dd_khmcb(khbh,khmc) values('K%1','印务%1')",
                  "insert into dd_ywyb(bh,xm) values('Y%1','员工%1')"})
                m_program->serverExec(QString::fromLatin1(sql).arg(i));
        // Logging in comes before the frame is shown. The frame must be active before the key
        // presses can reach its windows.
        m_program->logIn();
        Formmain->show();
        QVERIFY(QTest::qWaitForWindowActive(Formmain));
        std::unique_ptr<QWidget> picker;
        QWidget *window = nullptr;
        // The picker is not opened through the frame. It lives in the unique_ptr until the test
        // ends.
        if (opening == QLatin1String("picker")) {
            picker = std::make_unique<TFormdcspqmv>(nullptr);
            picker->show();
            QVERIFY(QTest::qWaitForWindowActive(picker.get()));
            window = picker.get();
        } else {
            // A name found as a menu QAction is enabled and triggered; any other name is clicked
            // as a panel button. Either way the window is then taken from the active MDI
            // subwindow, so opening must make it active.
            if (auto *item = Formmain->menuBar()->findChild<QAction *>(opening)) {
                item->setEnabled(true);
                item->trigger();
            } else {
                m_program->click(qPrintable(opening));
            }
            window = Formmain->mdiArea->activeSubWindow()->widget();
        }
        // Retried, since the focus can be placed by events that are still queued.
        if (!opensAt.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                     : QString(),
                         opensAt);
        NAMED_WIDGET(list, ListGrid, window, grid);
        QTRY_VERIFY(list->view()->isVisible()); // shown with the next events
        // Puts the focus in the grid view and presses Down, which must keep the focus there. It
        // then presses the key on the focused widget up to 12 more times than there are expected
        // buttons (16 presses for 4 buttons), and records each listed button the first time it
        // gets the focus. Unlisted widgets are passed over. Returning to the grid before any
        // button fails at once.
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
            // A button not reached within the presses, or reached out of order, makes the list
            // differ.
            QCOMPARE(met, expected);
        };
        fromGrid(Qt::Key_Tab, buttons);
        // Shift+Tab must meet the same buttons in reverse, starting from the last.
        QStringList backwards = buttons;
        std::reverse(backwards.begin(), backwards.end());
        fromGrid(Qt::Key_Backtab, backwards);
        // No box may have been shown at any point in the run.
        QCOMPARE(m_program->script.texts(), QStringList());
    }
};

QTEST_MAIN(TestListGridTabs)
#include "tst_listgridtabs.moc"
