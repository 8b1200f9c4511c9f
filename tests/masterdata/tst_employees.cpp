/*
 * Drives the employee editor, the employee list and the employee picker the way a user would,
 * starting each test from an empty dd_ywyb table. Rows are seeded through the fixture's serverExec
 * and read back in two ways: from the table itself, or from the shared dbhouse->qywycx dataset
 * that the list and the picker display. Prompts and errors are caught in the fixture's script and
 * errors lists, which init clears, and queued script answers reply to the editor's questions. One
 * ProgramFixture serves every test, and cleanup deletes any global Formywygl a test created.
 */
#include "core/dbware.h"
#include "masterdata/dcygxx.h"
#include "masterdata/xzywy.h"
#include "masterdata/ywygl.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Each private slot runs as one test under QTEST_MAIN, and each _data slot fills the table for the
// slot of the same name.
class TestEmployees : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase and dropped in cleanupTestCase, so database and script survive
    // between tests and only init resets them.
    std::unique_ptr<ProgramFixture> m_program;

    Prompt::Script &script() { return m_program->script; }

    // Each row is one "bh,xm,lxdh" text split by section, so an absent field becomes an empty
    // string; for example "001,员工," stores an empty lxdh. Each row is one insert through the
    // server connection.
    void addEmployees(const QStringList &rows)
    {
        for (const QString &row : rows)
            m_program->serverExec(
                QStringLiteral("insert into dd_ywyb(bh, xm, lxdh) values(:bh, :xm, :lxdh)"),
                {{QStringLiteral("bh"), row.section(QLatin1Char(','), 0, 0)},
                 {QStringLiteral("xm"), row.section(QLatin1Char(','), 1, 1)},
                 {QStringLiteral("lxdh"), row.section(QLatin1Char(','), 2, 2)}});
    }

    // Returns rows in the same "bh,xm,lxdh" form that addEmployees takes, so tests can compare
    // input and table directly. The rows are ordered by iid, so the comparison checks the order as
    // well as the contents.
    QStringList employees()
    {
        Dataset q(dbhouse->adoconn, QStringLiteral("test"));
        q.setSql(QStringLiteral("select bh, xm, lxdh from dd_ywyb order by iid"));
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << q.field(0).asString() + QLatin1Char(',') + q.field(1).asString() +
                        QLatin1Char(',') + q.field(2).asString();
        return rows;
    }

    // Reads the xm column of the shared dataset the list and the picker show. It leaves that
    // dataset's cursor at eof, so a test that needs a current row must position it afterwards.
    QStringList shown()
    {
        QStringList names;
        Dataset *q = dbhouse->qywycx;
        for (q->first(); !q->eof(); q->next())
            names << q->field(QStringLiteral("xm")).asString();
        return names;
    }

private slots:
    void initTestCase() { m_program = std::make_unique<ProgramFixture>(); }

    void cleanupTestCase() { m_program.reset(); }

    // Every test sees only its own employees, prompts, queued answers and errors.
    void init()
    {
        m_program->serverExec(QStringLiteral("delete from dd_ywyb"));
        script().shown.clear();
        script().answers.clear();
        m_program->errors.clear();
    }

    // Formywygl is a global form pointer; nulling it after delete keeps a later test from touching
    // a freed list, and deleting null is harmless when no list was made.
    void cleanup()
    {
        delete Formywygl;
        Formywygl = nullptr;
    }

    // "生成编号" counts only three-digit numbers and stops at 999.
    void generatedNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << "001";
        QTest::newRow("001 to 009")
            << QStringList{"001", "002", "003", "004", "005", "006", "007", "008", "009"} << "010";
        // Only "041" is a three-digit number here, so "9" and "王" have no effect and the next
        // number is 042.
        QTest::newRow("typed numbers passed over") << QStringList{"041", "9", "王"} << "042";
        // An empty expected value marks the used-up case, which the test turns into one expected
        // error.
        QTest::newRow("used up") << QStringList{"999"} << "";
    }

    void generatedNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        QStringList rows;
        // Only bh matters to the generator, so every row gets the same name and an empty phone.
        for (const QString &bh : stored)
            rows << bh + QStringLiteral(",员工,");
        addEmployees(rows);
        TFormxzywy editor(nullptr);
        editor.ini();
        // The error is registered with the fixture before the click that raises it.
        if (expected.isEmpty())
            m_program->expectError(QStringLiteral("编号已用完，无法生成新编号！"));
        editor.BitBtn3->click();
        QCOMPARE(editor.Edit5->text(), expected);
        // Exactly that one message is required when numbers are used up, and none otherwise.
        QCOMPARE(m_program->errors,
                 expected.isEmpty() ? QStringList{"编号已用完，无法生成新编号！"} : QStringList());
    }

    // A new employee is added and the editor stays open, emptied; the name is asked for first.
    void newEmployee()
    {
        TFormxzywy editor(nullptr);
        editor.ini();
        // Everything is empty, so the name check reports first, before the number check.
        editor.BitBtn1->click();
        editor.Edit1->setText(QStringLiteral("张三"));
        // With a name but no number, the number check now reports.
        editor.BitBtn1->click();
        editor.Edit5->setText(QStringLiteral("001"));
        editor.Edit2->setText(QStringLiteral("138"));
        editor.BitBtn1->click();
        QCOMPARE(script().texts(),
                 QStringList({"姓名不能为空！", "编号不能为空！", "新增保存成功！"}));
        QCOMPARE(employees(), QStringList{"001,张三,138"});
        // A save in new mode empties the boxes and keeps the dialog open instead of accepting it.
        QCOMPARE(editor.Edit1->text(), QString());
        QVERIFY(editor.result() != QDialog::Accepted);
    }

    // Changing an employee changes that row only: its number is fixed, and a number typed in
    // new mode that another employee holds is only written over after "是".
    void neverWritesOverAnother_data()
    {
        QTest::addColumn<bool>("modify");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("modify") << true << 0 << QStringList{"001,甲改,1", "002,乙,2"};
        QTest::newRow("new with a taken number, no")
            << false << int(Prompt::No) << QStringList{"001,甲,1", "002,乙,2"};
        QTest::newRow("new with a taken number, yes")
            << false << int(Prompt::Yes) << QStringList{"001,甲,1", "002,甲改,2"};
    }

    void neverWritesOverAnother()
    {
        QFETCH(bool, modify);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        addEmployees({QStringLiteral("001,甲,1"), QStringLiteral("002,乙,2")});
        // This answer only matters when a save meets the taken-number question; the modify row
        // passes 0.
        script().answers = {answer};
        TFormxzywy editor(nullptr);
        editor.ini();
        if (modify) {
            Dataset row(dbhouse->adoconn, QStringLiteral("row"));
            row.setSql(QStringLiteral("select * from dd_ywyb where bh = '001'"));
            row.open();
            // prepareModify loads row 001, and the checks that follow confirm the number box is
            // read-only and the generate button is off.
            editor.prepareModify(row);
            QVERIFY(editor.Edit5->isReadOnly());
            QVERIFY(!editor.BitBtn3->isEnabled());
            // setText still changes a read-only QLineEdit in code, so this checks that the save
            // ignores the typed 002 and updates row 001.
            editor.Edit5->setText(QStringLiteral("002"));
        } else {
            // New mode with 002, which 乙 already holds, so the save asks whether to write over it.
            editor.Edit5->setText(QStringLiteral("002"));
            editor.Edit2->setText(QStringLiteral("2"));
        }
        editor.Edit1->setText(QStringLiteral("甲改"));
        editor.BitBtn1->click();
        QCOMPARE(employees(), expected);
        // The dialog is accepted exactly when the answer was anything but No.
        QCOMPARE(editor.result() == QDialog::Accepted, answer != Prompt::No);
    }

    // The list searches by the beginning of the name or the phone, and a delete keeps the
    // search.
    void listKeepsItsSearch()
    {
        addEmployees({QStringLiteral("001,王一,139"), QStringLiteral("002,李二,138"),
                      QStringLiteral("003,王三,137")});
        // Creating the list fills qywycx with every employee; the expected order puts 李二 before
        // the two 王 rows, unlike insertion order.
        Formywygl = new TFormywygl;
        QCOMPARE(shown(), QStringList({"李二", "王一", "王三"}));
        Formywygl->Edit1->setText(QStringLiteral("王"));
        Formywygl->BitBtn1->click();
        QCOMPARE(shown(), QStringList({"王一", "王三"}));
        // The same box also matches the start of the phone, so 138 finds only 李二.
        Formywygl->Edit1->setText(QStringLiteral("138"));
        Formywygl->BitBtn1->click();
        QCOMPARE(shown(), QStringList{"李二"});

        Formywygl->Edit1->setText(QStringLiteral("王"));
        Formywygl->BitBtn1->click();
        // The search is back to 王 and the first shown row, 王一, becomes current, so the delete
        // removes it while the search stays.
        dbhouse->qywycx->first();
        Formywygl->BitBtn4->click();
        // No answer is queued, and the delete still goes ahead, as the row count shows.
        QCOMPARE(script().texts(), QStringList{"您确定要删除你选择的这条记录吗？"});
        QCOMPARE(shown(), QStringList{"王三"});
        // Three rows minus the one deleted leaves two, so the row is gone from the table and not
        // just from the list.
        QCOMPARE(employees().size(), 2);
    }

    // The picker shows the caller's rows until its own search; Enter or "选择" chooses the
    // current row, "取消" nothing.
    void picker_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("enter") << "enter" << int(Prompt::Yes);
        QTest::newRow("选择") << "choose" << int(Prompt::Yes);
        QTest::newRow("取消") << "cancel" << int(Prompt::No);
    }

    void picker()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        addEmployees({QStringLiteral("001,王一,139"), QStringLiteral("002,李二,138"),
                      QStringLiteral("003,王三,137")});
        // The caller's own search runs on the shared dataset before the picker opens, with 王% for
        // both parameters.
        Dataset *q = dbhouse->qywycx;
        q->setSql(QStringLiteral("select * from dd_ywyb where xm like :xm or lxdh like :lxdh "
                                 "order by bh,xm "));
        q->setParameter(QStringLiteral("xm"), QStringLiteral("王%"));
        q->setParameter(QStringLiteral("lxdh"), QStringLiteral("王%"));
        q->open();
        TFormdcygxx picker(nullptr);
        picker.show();
        // Return is sent to the grid view, so the window must be exposed before keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(shown(), QStringList({"王一", "王三"}));
        // The search "13" matches the start of every phone and so replaces the caller's filter
        // with all three rows.
        picker.Edit1->setText(QStringLiteral("13"));
        picker.BitBtn3->click();
        QCOMPARE(shown(), QStringList({"李二", "王一", "王三"}));
        // Makes the row with bh 001 current; the last check reads it back in every row, including
        // "取消".
        q->setRecNo(1);
        if (how == QLatin1String("enter"))
            QTest::keyClick(picker.dbgrid3->view(), Qt::Key_Return);
        else
            (how == QLatin1String("choose") ? picker.BitBtn1 : picker.BitBtn2)->click();
        QCOMPARE(picker.result(), result);
        QCOMPARE(q->field(QStringLiteral("bh")).asString(), QStringLiteral("001"));
    }
};

// QTEST_MAIN provides main(), and the moc include is needed because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TestEmployees)
#include "tst_employees.moc"
