/*
 * Drives the requisition stock-out editor through the EditorCase fixture, one editor per test.
 * init seeds two employees, two warehouses and goods M1 with a stock of 20, sets the globals and
 * opens the editor; cleanup stops the fixture. Tests fill widgets by object name, call the
 * editor's button handlers directly, and script modal dialogs through m_fixture->script. Results
 * are read back from the widgets, the WorkTable lines, the status panel and server rows.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/dockind.h"
#include "documents/worktable.h"
#include "masterdata/dcygxx.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include "stock/dckcxx.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzckll.h"
#include "tests/stockout/editorcase.h"
#include "tests/support/namedwidget.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

class TestRequisitionEditor : public QObject, public EditorCase<TFormxzckll>
{
    Q_OBJECT

private:
    // Compares as an exact double, so the expected stocks below are whole numbers.
    double stock(const char *code)
    {
        return value(QStringLiteral("select kcsl from dd_kcb where spbh= :s"),
                     {{"s", QLatin1String(code)}});
    }
    // Employee 001 is the first seeded row; saving refuses an empty Edit3.
    void requisitioner()
    {
        type("Edit21", QStringLiteral("001"));
        type("Edit3", QStringLiteral("李四"));
    }
    // The price is always 0.125, so a line's amount is quantity × 0.125; for example 5 gives
    // 0.625. BitBtn1 adds the filled entry row to the grid.
    void line(const char *code, double quantity)
    {
        type("Edit6", QLatin1String(code));
        type("Edit7", QStringLiteral("物料") + QLatin1String(code));
        type("Edit12", QString::number(quantity));
        type("Edit13", QStringLiteral("0.125"));
        editor().BitBtn1Click();
    }

private slots:
    void init()
    {
        // M1 gets stock 20, batch B7 and origin 江西, which the stock-row test expects. N9 is never
        // seeded.
        start({"insert into dd_ywyb(bh,xm,lxdh) values('001','李四','5550002')",
               "insert into dd_ywyb(bh,xm,lxdh) values('002','李明','5550003')",
               "insert into dd_ckmcb(ckmc) values('总仓')",
               "insert into dd_ckmcb(ckmc) values('分仓')",
               "insert into dd_spmcb(spbh,spmc,xhgg,jhdj,xsdj,dw,cd,pzwh,wlorcp) "
               "values('M1','铜版纸','A4',3,4.5,'令','江西','批1','物料')",
               "insert into dd_kcb(spbh,spmc,kcsl,ph,scrq) values('M1','铜版纸',20,'B7',"
               "'2024-03-01 00:00:00')"});
        GlobalSettings->str_savedy = QStringLiteral("否");
        // The warehouse newDocument expects to find selected.
        GlobalSettings->str_ckmc = QStringLiteral("总仓");
        GlobalSettings->strdcjg = QStringLiteral("否");
        openEditor();
    }
    // Each test starts again from init's seeded data.
    void cleanup() { stop(); }

    void newDocument()
    {
        QCOMPARE(editor().windowTitle(), QStringLiteral("编辑领料出库单(点保存后，库存自动减少)"));
        QCOMPARE(Formxzckll, m_editor.get());
        // A new document shows the next requisition number.
        QCOMPARE(text("Edit2"), NewRequisitionNumber());
        NAMED_WIDGET(warehouse, QComboBox, &editor(), QStringLiteral("ComboBox1"));
        QCOMPARE(warehouse->currentText(), QStringLiteral("总仓"));
        for (const char *name : {"Edit4", "Edit5", "Edit17", "Edit22", "Edit57", "Edit23"}) {
            NAMED_WIDGET(box, QLineEdit, &editor(), QLatin1String(name));
            // These boxes are hidden, and so is the warehouse combo, even though it holds the
            // default warehouse.
            QVERIFY(box->isHidden());
        }
        QVERIFY(warehouse->isHidden());
        QVERIFY(!editor().findChild<QWidget *>(QStringLiteral("BitBtn7")));
    }

    void requisitionerLookUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pickerShown");
        QTest::addColumn<QString>("message");
        // Columns are the typed text, whether the employee picker opens, and the last message
        // (empty when none is shown). Both employees' phones start with 555.
        QTest::newRow("one match still opens the picker") << "李四" << true << QString();
        QTest::newRow("phone") << "555" << true << QString();
        QTest::newRow("none") << "王" << false << "没有查询到您需要的记录！";
        QTest::newRow("no employee yet")
            << "" << false << "还没有员工记录：请先在“基础数据管理”→“员工登记管理”中添加领料人！";
    }
    void requisitionerLookUp()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pickerShown);
        QFETCH(QString, message);
        bool shown = false;
        // The picker is always positioned on employee 001 whatever was typed, so the fields read
        // back are 001's, including phone 5550002 in Edit16. Any other dialog gets 7.
        m_fixture->script.runModal = [&shown](QDialog *dialog) {
            if (!qobject_cast<TFormdcygxx *>(dialog))
                return 7;
            shown = true;
            dbhouse->qywycx->locate(QStringLiteral("bh"), QStringLiteral("001"));
            return 6;
        };
        // Only this row empties the employee table before the lookup.
        if (QByteArrayView(QTest::currentDataTag()) == "no employee yet")
            m_fixture->serverExec(QStringLiteral("delete from dd_ywyb"));
        type("Edit21", typed);
        editor().BitBtn10Click();
        QCOMPARE(shown, pickerShown);
        QCOMPARE(m_fixture->script.lastText(), message);
        if (pickerShown) {
            QCOMPARE(text("Edit21"), QStringLiteral("001"));
            QCOMPARE(text("Edit3"), QStringLiteral("李四"));
            QCOMPARE(text("Edit16"), QStringLiteral("5550002"));
        }
    }

    // A stock row chosen fills the entry row with its goods, price, batch data and the goods'
    // origin as remark, and the line keeps them.
    void stockRowFillsTheLine()
    {
        requisitioner();
        // Returns 6 for the stock picker and 7 for any other dialog.
        m_fixture->script.runModal = [](QDialog *dialog) {
            return qobject_cast<TFormdckcxx *>(dialog) ? 6 : 7;
        };
        // A partial goods name is enough to find M1.
        type("Edit6", QStringLiteral("铜版"));
        editor().BitBtn11Click();
        QCOMPARE(text("Edit6"), QStringLiteral("M1"));
        QCOMPARE(text("Edit7"), QStringLiteral("铜版纸"));
        QCOMPARE(text("Edit8"), QStringLiteral("A4"));
        // The price comes from the sale price xsdj (4.5), not jhdj (3). The quantity defaults to
        // 1, so Edit14 is 1 × 4.5.
        QCOMPARE(text("Edit13"), QStringLiteral("4.5"));
        QCOMPARE(text("Edit12"), QStringLiteral("1"));
        QCOMPARE(text("Edit14"), QStringLiteral("4.5"));
        QCOMPARE(text("Edit15"), QStringLiteral("江西"));
        editor().BitBtn1Click();
        // Batch, approval number and production date come from the stock and goods rows. yxrq
        // stays null because the seeded stock row has none.
        const QVariantHash stored = WorkTable(RequisitionKind()).lines().value(0);
        QCOMPARE(stored.value("ph").toString(), QStringLiteral("B7"));
        QCOMPARE(stored.value("pzwh").toString(), QStringLiteral("批1"));
        QCOMPARE(stored.value("scrq").toDate(), QDate(2024, 3, 1));
        QVERIFY(stored.value("yxrq").isNull());
        QCOMPARE(stored.value("dw").toString(), QStringLiteral("令"));

        // Text with no match leaves Edit6 as it was typed.
        type("Edit6", QStringLiteral("nothing"));
        editor().BitBtn11Click();
        QCOMPARE(text("Edit6"), QStringLiteral("nothing"));
    }

    // The Down arrow adds the entry row first; a check that stops it keeps the key.
    void downArrowAddsTheLine()
    {
        requisitioner();
        // The editor must be exposed so the key click reaches the grid view.
        editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        NAMED_WIDGET(grid, ListGrid, &editor(), QStringLiteral("DBGrid1"));
        // An empty entry row fails the check, so one message is shown and no line is added.
        QTest::keyClick(grid->view(), Qt::Key_Down);
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("物料编号不能为空！"));
        QCOMPARE(m_fixture->script.shown.size(), 1);
        type("Edit6", QStringLiteral("M1"));
        type("Edit7", QStringLiteral("铜版纸"));
        type("Edit12", QStringLiteral("2"));
        NAMED_WIDGET(quantity, QLineEdit, &editor(), QStringLiteral("Edit12"));
        // A complete row is added on Down with no new message, and the entry row is cleared.
        QTest::keyClick(quantity, Qt::Key_Down);
        QCOMPARE(m_fixture->script.shown.size(), 1);
        QCOMPARE(WorkTable(RequisitionKind()).lines().size(), 1);
        QCOMPARE(text("Edit6"), QString());
    }

    void amountsAreNotRounded()
    {
        requisitioner();
        line("M1", 1);
        QCOMPARE(WorkTable(RequisitionKind()).lines().first().value("je").toDouble(), 0.125);
        NAMED_WIDGET(grid, ListGrid, &editor(), QStringLiteral("DBGrid1"));
        // Column 4 holds the quantity. The amount is recalculated when columnExited is emitted, as
        // leaving the cell would do: 3 × 0.125 = 0.375.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 4), QStringLiteral("3")));
        emit grid->columnExited(4);
        QCOMPARE(WorkTable(RequisitionKind()).lines().first().value("je").toDouble(), 0.375);
    }

    void deleteLines()
    {
        requisitioner();
        line("M1", 2);
        line("N9", 3);
        NAMED_WIDGET(clearAll, QAction, &editor(), QStringLiteral("N4"));
        // The two No answers go to the clear-all question and then to the single-line question.
        // Both lines survive until the answers run out.
        m_fixture->script.answers = {Prompt::No, Prompt::No};
        clearAll->trigger();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("您确定要全部删除吗？"));
        QVERIFY(m_fixture->script.shown.last().kind == Prompt::Kind::RiskyQuestion);
        editor().grid()->last();
        editor().BitBtn13Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("您确定要删除你选择的这条记录吗"));
        QCOMPARE(editor().grid()->recordCount(), 2);
        editor().grid()->last();
        // With no scripted answer left, the prompt is accepted and the last line, N9, is removed.
        editor().BitBtn13Click();
        QCOMPARE(WorkTable(RequisitionKind()).lines().size(), 1);
        QCOMPARE(WorkTable(RequisitionKind()).lines().first().value("spbh").toString(),
                 QStringLiteral("M1"));
        // Reads 2 while the single M1 line of quantity 2 remains, and 0 once it is cleared.
        QCOMPARE(panel(1), QStringLiteral("2"));
        clearAll->trigger();
        QCOMPARE(editor().grid()->recordCount(), 0);
        QCOMPARE(panel(1), QStringLiteral("0"));
        const int shown = int(m_fixture->script.shown.size());
        // Clearing an empty grid asks nothing.
        clearAll->trigger();
        QCOMPARE(m_fixture->script.shown.size(), shown);
    }

    // Saving lowers stock (a goods without a stock row gets one); a re-save first gives the
    // stored quantities back; the stored warehouse comes back with the document.
    void saveLowersStockAndResaveGivesItBack()
    {
        // Saving an empty document shows no message at all.
        editor().BitBtn6Click();
        QVERIFY(m_fixture->script.shown.isEmpty());
        requisitioner();
        line("M1", 5);
        type("Edit3", QString());
        editor().BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("领料人名称不能为空！"));
        requisitioner();
        // Set before N9 is added, so it ends up as the cd of N9's new stock row.
        type("Edit15", QStringLiteral("车间二"));
        // N9 has no goods or stock row. Saving creates a stock row at −2 in the chosen warehouse,
        // 分仓.
        line("N9", 2);
        NAMED_WIDGET(warehouse, QComboBox, &editor(), QStringLiteral("ComboBox1"));
        warehouse->setCurrentIndex(warehouse->findText(QStringLiteral("分仓")));
        const QString number = text("Edit2");
        editor().BitBtn6Click();
        // The only message is the earlier missing-name one, so the successful save adds none.
        QCOMPARE(m_fixture->script.shown.size(), 1);
        // A save moves Edit2 on to a fresh number, so the saved number is kept beforehand.
        QVERIFY(text("Edit2") != number);
        QCOMPARE(stock("M1"), 15.0);
        QCOMPARE(stock("N9"), -2.0);
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select ckmc from dd_kcb where spbh='N9'"))
                     .toString(),
                 QStringLiteral("分仓"));
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select cd from dd_kcb where spbh='N9'"))
                     .toString(),
                 QStringLiteral("车间二"));
        // The header total is 0.625 + 0.25 = 0.875, which comes back as 0.88 even though line
        // amounts are not rounded.
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select je from dd_ckhzbll where xsdh= :n"),
                                   {{"n", number}})
                     .toDouble(),
                 0.88);
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select count(*) from dd_hkb")).toInt(), 0);

        // Brings back the document just saved, with its number, warehouse, requisitioner and both
        // lines.
        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), number);
        QCOMPARE(warehouse->currentText(), QStringLiteral("分仓"));
        QCOMPARE(text("Edit3"), QStringLiteral("李四"));
        QCOMPARE(editor().grid()->recordCount(), 2);
        NAMED_WIDGET(grid, ListGrid, &editor(), QStringLiteral("DBGrid1"));
        // Raising M1 to 8 makes the re-save first return the stored 5 (15 → 20) and then take 8,
        // giving 12. N9 returns 2 and takes 2, so it stays at −2.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 4), QStringLiteral("8")));
        emit grid->columnExited(4);
        editor().BitBtn6Click();
        QCOMPARE(stock("M1"), 12.0);
        QCOMPARE(stock("N9"), -2.0);
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select ckmc from dd_ckmxbll where xsdh= :n"),
                                   {{"n", number}})
                     .toString(),
                 QStringLiteral("分仓"));
        // A re-save replaces the header row rather than adding a second one.
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select count(*) from dd_ckhzbll")).toInt(),
                 1);
    }
};

QTEST_MAIN(TestRequisitionEditor)
#include "tst_xzckll.moc"
