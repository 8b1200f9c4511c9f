/*
 * Tests the platform UI helpers: focus-following picker buttons, Enter navigation, the program
 * style, Prompt's scripted and real boxes, Qt's Chinese texts, guarded slots and named-child
 * lookup. Each test builds its own widgets on the stack, with children parented to a window that
 * deletes them. Prompt's script and Guard's handler are process-wide, so each test sets them for
 * itself and clears them before it can leave. Tests that open a real modal box first arm a
 * zero-delay timer, whose lambda runs inside the box's own event loop, inspects it and closes it.
 */
#include "platform/ui/application.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/namedchild.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/programstyle.h"
#include "platform/ui/prompt.h"

#include <QDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>
#include <tuple>

namespace {

// A box with its ">>>" button and another box.
struct PickerWindow
{
    // Declared first because members are built in declaration order, so the window exists before
    // the initializers below take its address and become its children.
    QDialog window;
    QLineEdit *box = new QLineEdit(&window);
    QPushButton *picker = new QPushButton(QStringLiteral(">>>"), &window);
    QLineEdit *other = new QLineEdit(&window);
    PickerWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(picker);
        layout->addWidget(other);
    }
};

} // namespace

class TestUi : public QObject
{
    Q_OBJECT

private slots:
    // ">>>" shows while its box or itself has the focus, also while the focus moves between them.
    void pickerButton()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QLineEdit(&window);
        auto *other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        auto *button = new QPushButton(QStringLiteral(">>>"), &window);
        layout->addWidget(button);
        // Attached before the window is shown; the checks below only change focus and read
        // visibility.
        PickerButton::attach(box, button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus changes reach the widgets only while their window is active, so the test waits for
        // it to be exposed and then activates it.
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QVERIFY(!button->isVisible());
        box->setFocus();
        QVERIFY(button->isVisible());
        button->setFocus();
        QVERIFY(button->isVisible());
        // Passing through the box and straight on to another field must hide the button again, not
        // leave it showing.
        box->setFocus();
        other->setFocus();
        QVERIFY(!button->isVisible());
    }

    void enterMovesToTheNextField()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit(&window);
        auto *picker = new QPushButton(QStringLiteral(">>>"), &window);
        auto *disabled = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        auto *own = new QLineEdit(&window);
        // In a QDialog a push button is a default candidate, so a plain Return in a line edit
        // could click it; the navigator has to stop that.
        auto *button = new QPushButton(QStringLiteral("确定"), &window);
        disabled->setEnabled(false);
        // A field with this property set handles Enter itself, and the navigator leaves it alone.
        own->setProperty("ownEnter", true);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(picker),
                           static_cast<QWidget *>(disabled), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(own), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        bool pressed = false;
        connect(button, &QPushButton::clicked, [&pressed] { pressed = true; });
        // Installed on the whole dialog, so it sees the key presses of every field in it.
        EnterNavigator::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        first->setFocus();
        // Starting from first, Return passes over the picker button and the disabled field and
        // lands on second.
        QTest::keyClick(first, Qt::Key_Return);
        // The button and the disabled field are passed over, and the dialog's default button
        // is not pressed behind it.
        QCOMPARE(QApplication::focusWidget(), second);
        QVERIFY(!pressed);
        // Key_Enter, the keypad key, has to move the focus just as Return does.
        QTest::keyClick(second, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), own);
        QTest::keyClick(own, Qt::Key_Return); // a field that handles Enter itself keeps it
        QCOMPARE(QApplication::focusWidget(), own);
    }

    // The ">>>" button shows while its box has the focus, stays while the focus moves onto it,
    // and goes when the focus moves anywhere else.
    void pickerButtonFollowsTheFocus()
    {
        PickerWindow w;
        // The binding copies the three pointers out of the window struct.
        auto [box, picker, other] = std::tuple(w.box, w.picker, w.other);
        PickerButton::attach(box, picker);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QApplication::setActiveWindow(&w.window);
        other->setFocus();
        // isHidden holds only when the button itself was hidden, not merely when it cannot be
        // seen, so attach must hide it explicitly.
        QVERIFY(picker->isHidden());
        box->setFocus();
        QVERIFY(picker->isVisible());
        picker->setFocus();
        QVERIFY(picker->isVisible());
        other->setFocus();
        QVERIFY(picker->isHidden());
        box->setFocus();
        other->setFocus();
        QVERIFY(picker->isHidden());
    }

    void passwordsShowStars()
    {
        // QApplication takes ownership of the style, and it stays in force for the later tests in
        // this process.
        QApplication::setStyle(new ProgramStyle);
        QLineEdit password;
        password.setEchoMode(QLineEdit::Password);
        QCOMPARE(
            password.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &password),
            int('*'));
    }

    void scriptedBoxes()
    {
        // The script records each box instead of showing it and hands out its queued answers in
        // order.
        Prompt::Script script;
        script.answers << Prompt::No;
        Prompt::setScript(&script);
        Prompt::setApplicationTitle(QStringLiteral("标题"));
        Prompt::message(QStringLiteral("一"));
        Prompt::message(QStringLiteral("二"), QStringLiteral("系统"));
        Prompt::hint(QStringLiteral("三"));
        Prompt::stop(QStringLiteral("停"));
        QCOMPARE(Prompt::question(QStringLiteral("四？")), Prompt::No);
        QCOMPARE(Prompt::question(QStringLiteral("五？")), Prompt::Yes); // none left: Yes
        QDialog dialog;
        // With no runModal function in the script, execModal returns 0 without running the dialog.
        QCOMPARE(Prompt::execModal(&dialog), 0);
        script.runModal = [](QDialog *d) { return d == nullptr ? -1 : 42; };
        QCOMPARE(Prompt::execModal(&dialog), 42);
        // Cleared before the checks: a failing QCOMPARE returns at once and would otherwise leave
        // the global pointing at this destroyed local.
        Prompt::setScript(nullptr);

        // Every box's text in call order, questions included; execModal adds nothing.
        QCOMPARE(script.texts(), (QStringList{QStringLiteral("一"), QStringLiteral("二"),
                                              QStringLiteral("三"), QStringLiteral("停"),
                                              QStringLiteral("四？"), QStringLiteral("五？")}));
        // A message without a caption takes the application title; an explicit caption wins; hint
        // and stop fall back to 提示 and a question to 询问.
        QCOMPARE(script.shown.at(0).caption, QStringLiteral("标题"));
        QCOMPARE(script.shown.at(1).caption, QStringLiteral("系统"));
        QCOMPARE(script.shown.at(2).caption, QStringLiteral("提示"));
        QCOMPARE(script.shown.at(3).caption, QStringLiteral("提示"));
        QVERIFY(script.shown.at(3).kind == Prompt::Kind::Stop);
        QCOMPARE(script.shown.at(4).caption, QStringLiteral("询问"));
    }

    // A real box offers neither minimise nor maximise, and shows its reason on standard error
    // too when it ends the program.
    void messageBoxFrame()
    {
        // Without a script, Prompt shows a real QMessageBox.
        Prompt::setScript(nullptr);
        Qt::WindowFlags flags;
        QString text;
        // The timer fires once the box's modal loop is running, so the active modal widget is the
        // box.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            flags = box->windowFlags();
            text = box->text();
            // Accepting closes the box, so the call below returns to the checks.
            box->accept();
        });
        Prompt::fatal(QStringLiteral("bd_data error\n/nowhere/dat/djdb.db"));
        QCOMPARE(text, QStringLiteral("bd_data error\n/nowhere/dat/djdb.db"));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // Enter takes the default button: 否 where 是 would delete many rows, OK where the box asks
    // OK or Cancel; Escape always declines.
    void realQuestionButtons_data()
    {
        // Enum values go into int columns and are cast back when the box is driven.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        // The Yes and No texts carry their &Y and &N mnemonics.
        const QStringList yesNo{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")};
        const QStringList okCancel{QStringLiteral("确定"), QStringLiteral("取消")};
        const int question = int(Prompt::Kind::Question);
        const int risky = int(Prompt::Kind::RiskyQuestion);
        const int confirm = int(Prompt::Kind::Confirm);
        QTest::newRow("question, Enter") << question << int(Qt::Key_Return) << Prompt::Yes
                                         << int(QMessageBox::Question) << yesNo;
        QTest::newRow("risky, Enter")
            << risky << int(Qt::Key_Return) << Prompt::No << int(QMessageBox::Question) << yesNo;
        QTest::newRow("risky, Escape")
            << risky << int(Qt::Key_Escape) << Prompt::No << int(QMessageBox::Question) << yesNo;
        QTest::newRow("confirm, Enter") << confirm << int(Qt::Key_Return) << Prompt::Yes
                                        << int(QMessageBox::Information) << okCancel;
        QTest::newRow("confirm, Escape") << confirm << int(Qt::Key_Escape) << Prompt::No
                                         << int(QMessageBox::Information) << okCancel;
    }

    void realQuestionButtons()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        Prompt::setScript(nullptr);
        // Starts at -1, which is not a QMessageBox icon value, so a box that never appeared cannot
        // pass.
        int shownIcon = -1;
        QStringList shownButtons;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownIcon = int(box->icon());
            for (QAbstractButton *button : box->buttons())
                shownButtons << button->text();
            // Waits for the box to be exposed so that the key press reaches it.
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QTest::keyClick(box, Qt::Key(key));
        });
        const QString text = QStringLiteral("删除？");
        // Picks the call by kind; any kind other than Confirm or RiskyQuestion goes to question.
        const int got = kind == int(Prompt::Kind::Confirm)
                            ? Prompt::confirm(text, QStringLiteral("提示"))
                        : kind == int(Prompt::Kind::RiskyQuestion) ? Prompt::riskyQuestion(text)
                                                                   : Prompt::question(text);
        QCOMPARE(got, answer);
        QCOMPARE(shownIcon, icon);
        QCOMPARE(shownButtons, buttons);
    }

    void qtTextsInChinese()
    {
        // Without Qt's own translation file the Chinese texts cannot load, so the test is skipped.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_zh_CN.qm")))
            QSKIP("the Qt translations (qt6-translations-l10n) are not installed");
        QVERIFY(Application::loadChineseQtTexts());
        QLineEdit box;
        // The standard context menu belongs to the caller, and the unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        // The first entry of a line edit's menu is undo; on failure the message shows the text
        // actually found.
        QVERIFY2(menu->actions().first()->text().startsWith(QStringLiteral("撤消(&U)")),
                 qPrintable(menu->actions().first()->text()));
    }

    // An error inside a slot ends that slot and reaches the handler, not the event loop.
    void guardedSlots()
    {
        QStringList handled;
        // The handler collects each exception's what() text so the test can see what reached it.
        Guard::setHandler([&](const std::exception &e) { handled << QString::fromUtf8(e.what()); });
        QPushButton button;
        bool after = false;
        QObject::connect(&button, &QPushButton::clicked, &button, Guard::guarded([&] {
            throw std::runtime_error("坏了");
            // Never reached: the throw ends the slot, so after stays false.
            after = true;
        }));
        button.click();
        QCOMPARE(handled, QStringList{QStringLiteral("坏了")});
        QVERIFY(!after);
        // run returns false when the callable throws and true when it returns normally.
        QVERIFY(!Guard::run([] { throw std::runtime_error("x"); }));
        QVERIFY(Guard::run([] {}));
        // Reset because the handler captures the local list, which is gone once this test returns.
        Guard::setHandler(nullptr);
    }

    // A child looked up by a name the window does not hold stops the program at once, naming
    // it: looked up in a second run of this test, which must die saying so.
    void unknownChildNameStops()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("Formxzrk"));
        auto *box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("Edit12"));
        // The second run sets this variable; the lookup of a name the window lacks must stop that
        // process, so the return is not expected to be reached.
        if (qEnvironmentVariableIsSet("QUORIN_LOOK_UP")) {
            namedChild<QLineEdit>(&window, qEnvironmentVariable("QUORIN_LOOK_UP"));
            return;
        }
        // In the first run a name the window holds returns that very child.
        QCOMPARE(namedChild<QLineEdit>(&window, QStringLiteral("Edit12")), box);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORIN_LOOK_UP"), QStringLiteral("Edit21"));
        run.setProcessEnvironment(environment);
        // Merged so that standard error, where the reason goes, is in the output read below.
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test binary again with only this test function, now with the lookup
        // variable set.
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("unknownChildNameStops")});
        // Waits up to 120000 ms, two minutes, for the second run to end.
        QVERIFY(run.waitForFinished(120000));
        const QByteArray output = run.readAll();
        // The second run must end abnormally, not with an ordinary exit code.
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        // The message names the window's object name, the class looked for and the missing name.
        QVERIFY2(output.contains("Formxzrk has no QLineEdit named \"Edit21\""), output.constData());
    }
};

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
