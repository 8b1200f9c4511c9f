/*
 * Tests the date picker TBrDateForm and ConnectPeriodPickers by finding widgets by object name and
 * driving them with simulated clicks and keys. Each test makes its own form, and the year, month
 * and day labels read by shownDate must follow the calendar's selected date. The period test
 * answers the modal picker through a Prompt::Script, so a pick finishes without a visible dialog.
 */
#include "core/pickdate.h"
#include "platform/ui/prompt.h"
#include "tests/support/namedwidget.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestPickDate : public QObject
{
    Q_OBJECT

private:
    // Joins the nf, yf and rq labels with "-"; a missing label adds an empty part, so the
    // comparison fails instead of crashing. Numbers are not padded, giving for example
    // "2024-2-29".
    static QString shownDate(TBrDateForm &form)
    {
        QStringList parts;
        for (const char *name : {"nf", "yf", "rq"}) {
            const auto *label = NamedWidget::find<QLabel>(&form, QLatin1String(name));
            parts << (label ? label->text() : QString());
        }
        return parts.join(u'-');
    }

private slots:
    void opensOnToday()
    {
        const QDate today = QDate::currentDate();
        // The second form opens on today again, even though the first was moved a year ahead and
        // accepted, so the chosen date does not carry over to a new form.
        for (int use = 0; use < 2; ++use) {
            TBrDateForm form;
            form.show();
            QCOMPARE(form.windowTitle(), QStringLiteral("选择日期"));
            QCOMPARE(form.GetDate(), today);
            QCOMPARE(
                shownDate(form),
                QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()));
            NAMED_WIDGET(calendar, QCalendarWidget, &form, QStringLiteral("Calendar"));
            // Keyboard focus starts in the calendar, on its focus proxy.
            QCOMPARE(form.focusWidget(), calendar->focusProxy());
            QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
            NAMED_WIDGET(nextYear, QPushButton, &form, QStringLiteral("nextyear"));
            nextYear->click();
            NAMED_WIDGET(ok, QPushButton, &form, QStringLiteral("OKBtn"));
            ok->click();
        }
    }

    void moveButtons_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QDate>("moved");
        QTest::addColumn<QString>("labels");
        // Year moves keep the day when it exists and clamp it otherwise, so 29 Feb 2024 plus a
        // year is 28 Feb 2025. Month moves clamp the same way, so 31 Jan 2024 becomes 29 Feb 2024,
        // and January steps back to December of the year before.
        QTest::newRow("previous year") << QDate(2024, 5, 6) << QByteArray("prioryear")
                                       << QDate(2023, 5, 6) << QStringLiteral("2023-5-6");
        QTest::newRow("next year from 29 Feb") << QDate(2024, 2, 29) << QByteArray("nextyear")
                                               << QDate(2025, 2, 28) << QStringLiteral("2025-2-28");
        QTest::newRow("previous month over the year")
            << QDate(2024, 1, 15) << QByteArray("PrevMonthBtn") << QDate(2023, 12, 15)
            << QStringLiteral("2023-12-15");
        QTest::newRow("next month from the 31st")
            << QDate(2024, 1, 31) << QByteArray("NextMonthBtn") << QDate(2024, 2, 29)
            << QStringLiteral("2024-2-29");
    }

    void moveButtons()
    {
        QFETCH(QDate, start);
        QFETCH(QByteArray, button);
        QFETCH(QDate, moved);
        QFETCH(QString, labels);
        TBrDateForm form;
        form.show();
        NAMED_WIDGET(calendar, QCalendarWidget, &form, QStringLiteral("Calendar"));
        calendar->setSelectedDate(start);
        NAMED_WIDGET(move, QPushButton, &form, QString::fromLatin1(button));
        QTest::mouseClick(move, Qt::LeftButton);
        QCOMPARE(form.GetDate(), moved);
        QCOMPARE(shownDate(form), labels);
        // The calendar's visible page follows the move, and a move button leaves the dialog open.
        QCOMPARE(calendar->monthShown(), moved.month());
        QVERIFY(form.isVisible());
    }

    // How each way of leaving the dialog ends, and which date it leaves.
    void results_data()
    {
        // Result 1 is acceptance and 2 is cancellation; Enter still accepts when the close button
        // has focus.
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("OK button") << QByteArray("ok") << 1;
        QTest::newRow("Enter in the calendar") << QByteArray("enter") << 1;
        QTest::newRow("Enter on the close button") << QByteArray("enterOnClose") << 1;
        QTest::newRow("double click on a day") << QByteArray("doubleClick") << 1;
        QTest::newRow("close button") << QByteArray("close") << 2;
        QTest::newRow("Escape") << QByteArray("escape") << 2;
    }

    void results()
    {
        QFETCH(QByteArray, action);
        QFETCH(int, result);
        TBrDateForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        NAMED_WIDGET(ok, QPushButton, &form, QStringLiteral("OKBtn"));
        NAMED_WIDGET(cancel, QPushButton, &form, QStringLiteral("cancelBtn"));
        // Keys go to the calendar's focus widget; one Right press moves the selection from today
        // to tomorrow, the date each accepting path should return.
        QWidget *view = form.focusWidget();
        QTest::keyClick(view, Qt::Key_Right);
        QDate expected = QDate::currentDate().addDays(1);
        if (action == "ok") {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (action == "enter") {
            QTest::keyClick(view, Qt::Key_Return);
        } else if (action == "enterOnClose") {
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Enter);
        } else if (action == "doubleClick") {
            auto *table = qobject_cast<QTableView *>(view);
            QVERIFY(table);
            // The double click targets the cell showing 15 on the page of tomorrow's month, so the
            // expected date becomes the 15th of that month.
            expected = QDate(expected.year(), expected.month(), 15);
            QModelIndex day;
            for (int row = 1; row < table->model()->rowCount() && !day.isValid(); ++row)
                for (int column = 0; column < table->model()->columnCount(); ++column)
                    if (table->model()->index(row, column).data().toInt() == 15)
                        day = table->model()->index(row, column);
            const QPoint at = table->visualRect(day).center();
            // A single click selects the day first, and the double click then accepts it.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        } else if (action == "close") {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            QTest::keyClick(view, Qt::Key_Escape);
        }
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), result);
        // The date is compared only when the dialog was accepted.
        if (result == TBrDateForm::ResultOk)
            QCOMPARE(form.GetDate(), expected);
    }

    void modalLoopReturnsTheResult()
    {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            TBrDateForm form;
            // The zero-delay timer fires once exec has entered its event loop, so the key reaches
            // the modal dialog; Return ends exec with 1 and Escape with 2.
            QTimer::singleShot(0, &form, [&] { QTest::keyClick(form.focusWidget(), key); });
            QCOMPARE(form.exec(), key == Qt::Key_Return ? 1 : 2);
        }
    }

    void formVariableClearsWhenFreed()
    {
        // Deleting the form through the global must leave the global null, so code that checks it
        // afterwards never reaches a freed form.
        BrDateForm = new TBrDateForm;
        QVERIFY(BrDateForm);
        delete BrDateForm;
        QVERIFY(BrDateForm.isNull());
    }

    void periodButtonsFollowTheFocus()
    {
        QWidget window;
        auto *start = new QLineEdit(&window);
        auto *startButton = new QPushButton(QStringLiteral(">>>"), &window);
        auto *end = new QLineEdit(&window);
        auto *endButton = new QPushButton(QStringLiteral(">>>"), &window);
        auto *other = new QLineEdit(&window);
        // Each ">>>" button is shown only while its edit, or the button itself, has focus.
        ConnectPeriodPickers(start, startButton, end, endButton);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QVERIFY(startButton->isHidden() && endButton->isHidden());

        start->setFocus();
        QVERIFY(!startButton->isHidden());
        startButton->setFocus(); // the button keeps itself shown
        QVERIFY(!startButton->isHidden());
        other->setFocus();
        QVERIFY(startButton->isHidden());

        // A chosen start date moves on to the end box; a cancelled pick changes nothing.
        Prompt::Script script;
        // The scripted modal run sets 29 Feb 2024 in the form's calendar and accepts without
        // showing the dialog.
        script.runModal = [](QDialog *dialog) {
            auto *form = qobject_cast<TBrDateForm *>(dialog);
            form->findChild<QCalendarWidget *>()->setSelectedDate(QDate(2024, 2, 29));
            return TBrDateForm::ResultOk;
        };
        Prompt::setScript(&script);
        start->setFocus();
        startButton->click();
        // The picked date is written zero-padded, and focus then moves to the end edit, which
        // shows its own button.
        QCOMPARE(start->text(), QStringLiteral("2024-02-29"));
        QVERIFY(startButton->isHidden());
        QCOMPARE(QApplication::focusWidget(), end);
        QVERIFY(!endButton->isHidden());
        script.runModal = [](QDialog *) { return TBrDateForm::ResultCancel; };
        endButton->click();
        QVERIFY(end->text().isEmpty());
        QVERIFY(endButton->isHidden());
        // script lives on the stack and was installed by address, so it must be removed before the
        // function returns.
        Prompt::setScript(nullptr);
    }
};

QTEST_MAIN(TestPickDate)
#include "tst_pickdate.moc"
