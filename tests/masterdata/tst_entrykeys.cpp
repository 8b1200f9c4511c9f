// The supplier, customer, goods and employee editors and the points dialog worked by keyboard on
// shown windows: Enter moves to the next box in the order shown, Tab passes each box's button
// on the way to "保存", the remark takes Enter as a new line, and nothing is saved behind the
// clerk's back; once "保存" has added a new one, the next is typed into the first box.
#include "goodsdata.h"

#include "masterdata/partnereditor.h"
#include "masterdata/xgqcjf.h"
#include "masterdata/xzsp.h"
#include "masterdata/xzywy.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

// Every test builds a fresh dialog through make, shows it and waits until it is active, because
// focus changes and key clicks need an active window.
class TestEntryKeys : public QObject
{
    Q_OBJECT

private:
    // The database is never cleared between tests, so the saving tests each use codes of their
    // own.
    std::unique_ptr<ProgramFixture> m_program;

    // Returns the named dialog, already in new mode with what it needs before typing. Goods gets
    // its category and preset fields through prepareNew, the points dialog gets its code, name and
    // points, and partners get the root at both category levels. Any name other than goods,
    // employee, points or customer gives the supplier editor.
    static std::unique_ptr<QDialog> make(const QString &editor)
    {
        if (editor == QLatin1String("goods")) {
            auto goods = std::make_unique<TFormxzsp>(nullptr);
            goods->iniClick();
            goods->prepareNew(QStringLiteral("铜版纸"), QStringLiteral("2"), QStringLiteral("纸张"),
                              QStringLiteral("1"));
            return goods;
        }
        if (editor == QLatin1String("employee")) {
            auto employee = std::make_unique<TFormxzywy>(nullptr);
            employee->ini();
            return employee;
        }
        if (editor == QLatin1String("points")) {
            auto points = std::make_unique<TFormxgqcjf>(nullptr);
            points->Edit1->setText(QStringLiteral("K001"));
            points->Edit2->setText(QStringLiteral("印象广告"));
            points->Edit3->setText(QStringLiteral("10"));
            return points;
        }
        std::unique_ptr<PartnerEditor> partner;
        if (editor == QLatin1String("customer"))
            partner = std::make_unique<TFormxzddkh>(nullptr);
        else
            partner = std::make_unique<TFormxzddgys>(nullptr);
        // Both levels are node 0 with the caption "所有", which is the root.
        partner->prepareNew({{0, QStringLiteral("所有")}, {0, QStringLiteral("所有")}});
        return partner;
    }

private slots:
    // One database for all: only the new rows of distinct codes are saved.
    void initTestCase()
    {
        m_program = std::make_unique<ProgramFixture>();
        // The categories are stored once, before any editor opens.
        GoodsData::storeCategories(*m_program);
    }
    void cleanupTestCase() { m_program.reset(); }

    void keyMovesTheFocus_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("box"); // empty: where the window opens
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");

        // Turns a path of boxes into one row per step, where pressing key in a box must land in
        // the next box. For example {"Edit1","SpeedButton1","Edit2"} gives Edit1 to SpeedButton1
        // and SpeedButton1 to Edit2. Each row is named by the editor, "tab" or "enter", and the
        // starting box.
        const auto chain = [](const char *editor, int key,
                              std::initializer_list<const char *> way) {
            const auto *from = way.begin();
            // from trails to by one place, so a path of n boxes gives n-1 rows, and a path of one
            // box gives none.
            for (const auto *to = from + 1; to != way.end(); from = to++)
                QTest::addRow("%s %s %s", editor, key == Qt::Key_Tab ? "tab" : "enter", *from)
                    << editor << *from << key << *to;
        };
        for (const char *editor : {"supplier", "customer"}) {
            chain(editor, Qt::Key_Return,
                  {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                   "Memo1"});
            // The Tab path ends at Edit1 again, so it checks that focus wraps around after the two
            // buttons.
            chain(editor, Qt::Key_Tab,
                  {"Edit1", "SpeedButton1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
                   "Edit8", "Edit9", "Memo1", "Edit11", "BitBtn1", "BitBtn2", "Edit1"});
        }
        // Enter in the balance box Edit11 wraps to Edit1 and does not save.
        QTest::newRow("supplier balance") << "supplier"
                                          << "Edit11" << int(Qt::Key_Return) << "Edit1";
        chain("goods", Qt::Key_Return,
              {"Edit1", "Edit2", "Edit14", "Edit3", "ComboBox1", "Edit4", "Edit5", "ComboBox4",
               "Memo1"});
        // For goods, only the Tab steps around the first box and around the last box are checked.
        chain("goods", Qt::Key_Tab, {"Edit1", "SpeedButton1", "Edit2"});
        chain("goods", Qt::Key_Tab, {"Memo1", "BitBtn1", "BitBtn2"});
        // The employee editor opens on Edit5, and its Enter cycle comes back there.
        chain("employee", Qt::Key_Return, {"Edit5", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5"});
        chain("employee", Qt::Key_Tab,
              {"Edit5", "BitBtn3", "Edit1", "Edit2", "Edit3", "Edit4", "BitBtn1", "BitBtn2",
               "Edit5"});
        // The code and name are shown only: the points box is where the dialog opens and the
        // one box Enter and Tab come back to.
        QTest::newRow("points opens") << "points" << QString() << 0 << "Edit3";
        QTest::newRow("points enter") << "points"
                                      << "Edit3" << int(Qt::Key_Return) << "Edit3";
        chain("points", Qt::Key_Tab, {"Edit3", "BitBtn1", "BitBtn2", "Edit3"});
    }

    void keyMovesTheFocus()
    {
        QFETCH(QString, editor);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);

        std::unique_ptr<QDialog> window = make(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // An empty box sets no focus, so the check is where the window opened; key 0 likewise
        // sends nothing.
        if (!box.isEmpty()) {
            NAMED_WIDGET(from, QWidget, window.get(), box);
            from->setFocus(Qt::TabFocusReason);
        }
        if (key != 0)
            QTest::keyClick(window->focusWidget(), Qt::Key(key));
        QWidget *now = window->focusWidget();
        QVERIFY(now);
        // An editable QComboBox gives focus to its inner line edit, whose parent is the combo, so
        // the data rows name the combo.
        if (auto *list = qobject_cast<QComboBox *>(now->parentWidget()))
            now = list;
        QCOMPARE(now->objectName(), focusAfter);
        // No prompt may appear, because Enter or Tab must never start a save or a validation
        // message.
        QCOMPARE(m_program->script.texts(), QStringList());
        QVERIFY(window->isVisible());
    }

    void newSaveGoesBackToTheFirstBox_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("typed"); // "box=text"; a list without text takes Down
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("firstBox");
        QTest::newRow("supplier") << "supplier" << QStringList{"Edit1=G9", "Edit2=Beifang"}
                                  << "新增成功！"
                                  << "Edit1";
        QTest::newRow("customer") << "customer" << QStringList{"Edit1=K9", "Edit2=Nanfang"}
                                  << "新增成功！"
                                  << "Edit1";
        // The empty ComboBox4 entry presses Down to pick an item instead of typing.
        QTest::newRow("goods") << "goods" << QStringList{"Edit1=P9", "Edit2=Taili", "ComboBox4="}
                               << "新增成功！"
                               << "Edit1";
        QTest::newRow("employee") << "employee" << QStringList{"Edit5=Y9", "Edit1=Wang"}
                                  << "新增保存成功！"
                                  << "Edit5";
    }

    // "保存" pressed by keyboard on a new row leaves the focus in the first box, empty.
    void newSaveGoesBackToTheFirstBox()
    {
        QFETCH(QString, editor);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, firstBox);

        // Earlier tests' prompts are dropped, so only this save's message is compared.
        m_program->script.shown.clear();
        std::unique_ptr<QDialog> window = make(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        for (const QString &entry : typed) {
            // The box name is the text before "=", and the text to type is everything after the
            // first "=".
            NAMED_WIDGET(box, QWidget, window.get(), entry.section(QLatin1Char('='), 0, 0));
            box->setFocus(Qt::TabFocusReason);
            const QString text = entry.section(QLatin1Char('='), 1);
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Down);
            else
                QTest::keyClicks(window->focusWidget(), text);
        }
        NAMED_WIDGET(save, QWidget, window.get(), QStringLiteral("BitBtn1"));
        save->setFocus(Qt::TabFocusReason);
        // Space on the focused button presses it, as a keyboard user would.
        QTest::keyClick(save, Qt::Key_Space);
        QCOMPARE(m_program->script.texts(), QStringList{message});
        // Focus is back in the first box and that box is empty, ready for the next new entry.
        QCOMPARE(window->focusWidget()->objectName(), firstBox);
        NAMED_WIDGET(first, QLineEdit, window.get(), firstBox);
        QCOMPARE(first->text(), QString());
        // Cleared again so that this save's message does not reach the next row.
        m_program->script.shown.clear();
    }

    // The remark takes Enter as a line break and Tab leaves it.
    void remarkKeepsEnter()
    {
        std::unique_ptr<QDialog> window = make(QStringLiteral("supplier"));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        NAMED_WIDGET(memo, QPlainTextEdit, window.get(), QStringLiteral("Memo1"));
        memo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(memo, QStringLiteral("a"));
        // In the memo, Return inserts a line break instead of moving the focus.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb"));
        // A QPlainTextEdit takes Tab as text by default, so this checks that Tab moves from the
        // memo to Edit11.
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("Edit11"));
        QCOMPARE(m_program->script.texts(), QStringList());
    }
};

// QTEST_MAIN provides main(), and the moc include serves the Q_OBJECT class defined in this file.
QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
