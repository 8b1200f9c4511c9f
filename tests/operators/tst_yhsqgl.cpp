/*
 * Drives the operator-permission window against a fixture database and checks that its lists,
 * buttons and messages match the grant rows stored in yhqxb. For each test, init builds a fresh
 * ProgramFixture and window and seeds four operators. cleanup deletes the window before resetting
 * the fixture. The helpers choose an operator through the combo box, click list entries through
 * the viewport, and count rows on the server, so each assertion compares what the screen shows
 * with what is stored. Prompt texts are read back from the fixture's script.
 */
#include "core/dbware.h"
#include "operators/lookuplist.h"
#include "operators/yhsqgl.h"
#include "tests/support/programfixture.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/sql.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestYhsqgl : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init for every test and released in cleanup, only after the window that reads it
    // has been deleted.
    std::unique_ptr<ProgramFixture> m_program;

    Prompt::Script &script() { return m_program->script; }
    // Takes the first value of a server query as an integer; used for the count(*) statements.
    int count(const QString &sql) { return m_program->serverValue(sql).toInt(); }
    // Counts the grant rows stored under one operator code, with the code bound as a parameter.
    int grants(const QString &code)
    {
        return m_program
            ->serverValue(QStringLiteral("select count(*) from yhqxb where loginuser = :u"),
                          {{QStringLiteral("u"), code}})
            .toInt();
    }

    // Adds a userk row whose name is 操作员 followed by the code, which is the text Edit1 must show.
    // It then adds one yhqxb row per listed function, written under the code as loginuser.
    void addOperator(const QString &code, const QString &id, const QStringList &functions = {})
    {
        m_program->serverExec(
            QStringLiteral("insert into userk (dm, pd, userid, loginuser, grant1, ckmc) "
                           "values (:dm, '', :id, :name, '所有', '')"),
            {{QStringLiteral("dm"), code},
             {QStringLiteral("id"), id},
             {QStringLiteral("name"), QStringLiteral("操作员") + code}});
        for (const QString &f : functions)
            m_program->serverExec(
                QStringLiteral(
                    "insert into yhqxb (loginuser, funcename, funccname) values (:u, :f, '')"),
                {{QStringLiteral("u"), code}, {QStringLiteral("f"), f}});
    }

    // Selects by visible text. For an unknown code, findText returns -1, and setCurrentIndex(-1)
    // leaves no operator chosen instead of failing.
    void choose(const QString &code)
    {
        yhsqglfm->ComboBox1->setCurrentIndex(yhsqglfm->ComboBox1->findText(code));
    }

    // A click on a list entry, as the operator enters and selects in the list.
    void clickEntry(LookupList *list, const QString &text)
    {
        // When the entry is absent, records a failure naming the text and returns before clicking
        // a null item.
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // Clicks the centre of the item's rectangle on the viewport, so the list's own mouse
        // handling runs rather than the current item being set directly.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        // op10 shares op1's prefix and is later checked to stay without grants. K already holds
        // N1, the function that op1 is granted later. op2 starts with one grant, N3.
        addOperator(QStringLiteral("op1"), QStringLiteral("101"));
        addOperator(QStringLiteral("op10"), QStringLiteral("110"));
        addOperator(QStringLiteral("K"), QStringLiteral("111"), {QStringLiteral("N1")});
        addOperator(QStringLiteral("op2"), QStringLiteral("102"), {QStringLiteral("N3")});
        // Created only after the operators are inserted, so its chooser can list them.
        yhsqglfm = new Tyhsqglfm;
        QApplication::processEvents(); // the lists show once the window's events have run
    }

    void cleanup()
    {
        // Deleted before the fixture is reset, so the window never outlives the database it reads.
        delete yhsqglfm;
        yhsqglfm = nullptr;
        m_program.reset();
    }

    void choosingShowsTheOperatorsOwnName()
    {
        // Five entries: the four operators added in init plus admin, which the fixture already
        // holds.
        QCOMPARE(yhsqglfm->ComboBox1->count(), 5);
        choose(QStringLiteral("op1"));
        QCOMPARE(yhsqglfm->Edit1->text(), QStringLiteral("操作员op1"));
        // For admin, the list is checked against whatever count is stored, not a fixed number.
        choose(QStringLiteral("admin"));
        QCOMPARE(yhsqglfm->Look2->count(), grants(QStringLiteral("admin")));
    }

    // An item comes with its group; granting again leaves one row per function.
    // Tab reaches the enabled action buttons and passes over the read-only name.
    void tabReachesTheButtons()
    {
        // The window must be shown and active for keyboard focus and Tab to move between its
        // widgets.
        yhsqglfm->show();
        QApplication::setActiveWindow(yhsqglfm);
        QVERIFY(QTest::qWaitForWindowActive(yhsqglfm));
        choose(QStringLiteral("op2"));
        yhsqglfm->ComboBox1->setFocus();
        QList<QWidget *> chain;
        // Records the widget focused after each of eight Tab presses; the checks below look only
        // at membership, not order.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget();
        }
        // Edit1 is read-only, so Tab must pass over it.
        QVERIFY(!chain.contains(yhsqglfm->Edit1));
        for (QPushButton *button : {yhsqglfm->SB3, yhsqglfm->SB4, yhsqglfm->BitBtn1})
            QVERIFY2(chain.contains(button), qPrintable(button->objectName()));
    }

    void grantItemAndGroup()
    {
        choose(QStringLiteral("op1"));
        // Choosing a group in Look1 and then an item in look3 enables SB1. SB3 stays disabled
        // because no grant is selected yet.
        clickEntry(yhsqglfm->Look1, QStringLiteral("日常管理"));
        clickEntry(yhsqglfm->look3, QStringLiteral("物料入库管理"));
        QVERIFY(yhsqglfm->SB1->isEnabled());
        QVERIFY(!yhsqglfm->SB3->isEnabled());
        // The first click stores two rows, the item N1 and its group m_ddgl. The second click adds
        // nothing.
        yhsqglfm->SB1->click();
        yhsqglfm->SB1->click();
        QCOMPARE(grants(QStringLiteral("op1")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op1' and "
                                      "funcename in ('m_ddgl', 'N1')")),
                 2);
        QCOMPARE(yhsqglfm->Look2->count(), 2);

        clickEntry(yhsqglfm->Look1, QStringLiteral("系统维护管理"));
        yhsqglfm->SB1->click();
        QCOMPARE(grants(QStringLiteral("op1")), 5); // m_xtwh, N49, N50 added
        // op10 still has no rows, so the grants went only to op1's exact code.
        QCOMPARE(grants(QStringLiteral("op10")), 0);

        // Selecting an entry in Look2 disables SB1. SB3 then deletes only that row, N49, and the
        // list shrinks from 5 to 4.
        clickEntry(yhsqglfm->Look2, QStringLiteral("操作员管理"));
        QVERIFY(!yhsqglfm->SB1->isEnabled());
        yhsqglfm->SB3->click();
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op1' and "
                                      "funcename = 'N49'")),
                 0);
        QCOMPARE(yhsqglfm->Look2->count(), 4);
    }

    // Everything is written under the chosen code: an operator whose code is "K" keeps its own.
    void grantAllAndRevokeAll()
    {
        choose(QStringLiteral("op2"));
        clickEntry(yhsqglfm->Look1, QStringLiteral("日常管理"));
        // sb2 grants everything. The expected total is the combined row count of fcd and scd, so
        // op2's earlier N3 row is not counted twice.
        yhsqglfm->sb2->click();
        const int catalogue = count(QStringLiteral("select count(*) from fcd")) +
                              count(QStringLiteral("select count(*) from scd"));
        QCOMPARE(grants(QStringLiteral("op2")), catalogue);
        QCOMPARE(grants(QStringLiteral("K")), 1);
        QCOMPARE(yhsqglfm->Look2->count(), catalogue);

        clickEntry(yhsqglfm->Look2, QStringLiteral("物料入库管理"));
        // SB4 removes every grant of op2, not just the selected entry, and reports a single
        // message.
        yhsqglfm->SB4->click();
        QCOMPARE(script().texts(), QStringList{QStringLiteral("用户权限删除成功！")});
        QCOMPARE(grants(QStringLiteral("op2")), 0);
        QCOMPARE(grants(QStringLiteral("K")), 1);
        QCOMPARE(yhsqglfm->Look2->count(), 0);
    }

    void administratorKeepsItsGrants()
    {
        // Read before any action, so the refused revokes can be shown to delete nothing.
        const int before = grants(QStringLiteral("admin"));
        choose(QStringLiteral("admin"));
        clickEntry(yhsqglfm->Look2, QStringLiteral("客户管理"));
        // Both revoke buttons are refused for admin, each with its own prompt, which gives the two
        // identical texts checked below.
        yhsqglfm->SB3->click();
        yhsqglfm->SB4->click();
        QCOMPARE(script().texts(), QStringList(2, QStringLiteral("超级用户不能修改!")));
        QCOMPARE(grants(QStringLiteral("admin")), before);
    }

    // Going from the chooser straight to a button keeps the grant the operator selected.
    void revokeActsOnTheSelectedGrant()
    {
        // Written directly on the server before op2 is chosen, so Look2 lists it under its
        // funccname.
        m_program->serverExec(QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) "
                                             "values ('op2', 'N5', '供应商统计')"));
        QApplication::setActiveWindow(yhsqglfm);
        choose(QStringLiteral("op2"));
        clickEntry(yhsqglfm->Look2, QStringLiteral("供应商统计"));
        yhsqglfm->ComboBox1->setFocus();
        QTest::mouseClick(yhsqglfm->SB3, Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op2' and "
                                      "funcename = 'N5'")),
                 0);
        // One row remains, N3 from init.
        QCOMPARE(grants(QStringLiteral("op2")), 1);
    }

    // Another workstation revoked or renamed the selected grant since the list showed it, or
    // revoked it and a new grant took its key: nothing is revoked, the operator reads why, and
    // the list shows what is stored.
    void revokeKeepsAGrantChangedElsewhere_data()
    {
        // meanwhile holds the statements run on the other connection. listed holds the sorted
        // texts that Look2 must show afterwards; its empty string is op2's N3 row, whose funccname
        // is empty.
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("revoked elsewhere")
            << QStringList{"delete from yhqxb where funcename = 'N5'"} << QStringList{""};
        QTest::newRow("renamed elsewhere")
            << QStringList{"update yhqxb set funccname = '供应商统计表' where funcename = 'N5'"}
            << QStringList{"", "供应商统计表"};
        // {iid} is replaced by the key of the listed N5 row, so the new N6 grant takes over that
        // same key.
        QTest::newRow("revoked, its key taken by a new grant")
            << QStringList{"delete from yhqxb where funcename = 'N5'",
                           "insert into yhqxb (iid, loginuser, funcename, funccname) "
                           "values ({iid}, 'op2', 'N6', '客户统计')"}
            << QStringList{"", "客户统计"};
    }

    void revokeKeepsAGrantChangedElsewhere()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(QStringList, listed);
        m_program->serverExec(QStringLiteral("insert into yhqxb (loginuser, funcename, funccname) "
                                             "values ('op2', 'N5', '供应商统计')"));
        // Read as text so it can be spliced into the {iid} placeholder.
        const QString iid =
            m_program->serverValue(QStringLiteral("select iid from yhqxb where funcename = 'N5'"))
                .toString();
        QApplication::setActiveWindow(yhsqglfm);
        choose(QStringLiteral("op2"));
        clickEntry(yhsqglfm->Look2, QStringLiteral("供应商统计"));
        // Runs the changes on a second connection to the same database, after Look2 is already
        // showing the N5 row.
        SecondWorkstation b(m_program->database());
        for (const QString &sql : std::as_const(meanwhile))
            execSql(b.server(), QString(sql).replace(QStringLiteral("{iid}"), iid));
        // The revoke must give only the stale-row message. The stored count must equal the
        // expected list, so no row was deleted.
        QTest::mouseClick(yhsqglfm->SB3, Qt::LeftButton);
        QCOMPARE(script().texts(), QStringList{ShownRow::staleMessage()});
        QCOMPARE(grants(QStringLiteral("op2")), listed.size());
        QStringList shown;
        // The texts are sorted before comparing, so only the set of entries is checked, not their
        // order in the list.
        for (int row = 0; row < yhsqglfm->Look2->count(); ++row)
            shown << yhsqglfm->Look2->item(row)->text();
        shown.sort();
        QCOMPARE(shown, listed);
    }

    void actionsNeedAChosenCode()
    {
        // No operator is chosen, so selecting a group leaves SB1 disabled.
        clickEntry(yhsqglfm->Look1, QStringLiteral("日常管理"));
        QVERIFY(!yhsqglfm->SB1->isEnabled());
        // Both slots are called directly, because the disabled buttons would not deliver a click.
        // Each must refuse with the empty-code prompt.
        yhsqglfm->Look1DblClick();
        yhsqglfm->sb2Click();
        QCOMPARE(script().texts(), QStringList(2, QStringLiteral("代号不能为空！")));
        // op1 starts with no grants, so any row here would have come from these two calls.
        QCOMPARE(count(QStringLiteral("select count(*) from yhqxb where loginuser = 'op1'")), 0);
    }
};

QTEST_MAIN(TestYhsqgl)
#include "tst_yhsqgl.moc"
