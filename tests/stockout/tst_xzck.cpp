/*
 * Exercises the sales stock-out editor TFormxzck as an operator would, on customers K1 (debt 100)
 * and K2, products P1 and P2, 10 of P1 in stock and employee 001. Tests type into named boxes,
 * call the editor's click handlers, answer its modal dialogs through script.runModal and its
 * questions through script.answers, then check boxes, the work table, status panels and server
 * rows. save() reads the number before saving, because a successful save moves the editor on to a
 * new number. The cases cover customer and product look-up, the debt boxes, grid editing, receipts
 * across re-saves, refused saves, numbering gaps and Excel import and export.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "documents/dockind.h"
#include "documents/lineimport.h"
#include "documents/worktable.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/openingbalance.h"
#include "masterdata/partnerpicker.h"
#include "masterdata/partnerside.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/grid/xlswriter.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzck.h"
#include "tests/stockout/editorcase.h"
#include "tests/support/grantedmenu.h"
#include "tests/support/namedwidget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Each test runs on an editor opened in init; cleanup clears any file-dialog script before stop().
class TestSalesEditor : public QObject, public EditorCase<TFormxzck>
{
    Q_OBJECT

private:
    // Customer K1 and a line of product P1 (3 at 2.5) typed in.
    void enterDocument(double quantity = 3)
    {
        type("Edit21", QStringLiteral("K1"));
        editor().BitBtn10Click();
        type("Edit6", QStringLiteral("P1"));
        type("Edit7", QStringLiteral("名片"));
        type("Edit12", QString::number(quantity));
        type("Edit13", QStringLiteral("2.5"));
        // The line's amount is quantity × 2.5, 7.5 by default.
        editor().BitBtn1Click();
    }
    // Saves the document shown with `received`, answering the zero question with Yes.
    QString save(const QString &received)
    {
        // Taken before the save, since a successful save shows a new number afterwards.
        const QString number = text("Edit2");
        type("Edit57", received);
        m_fixture->script.answers = {Prompt::Yes};
        editor().BitBtn6Click();
        return number;
    }

private slots:
    void init()
    {
        start({"insert into dd_khmcb(khbh,khmc,lxr,lxdh,khdz,pyzjh,qcqkje) "
               "values('K1','华光印务','王五','5550001','东街1号','HGYW',100)",
               "insert into dd_khmcb(khbh,khmc,pyzjh,qcqkje) values('K2','华美纸业','HMZY',0)",
               "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
               "values('P1','名片',1.2,2.5,'盒','产品')",
               "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
               "values('P2','信封',0.5,0.8,'个','产品')",
               "insert into dd_kcb(spbh,kcsl) values('P1',10)",
               "insert into dd_ywyb(bh,xm) values('001','李四')"});
        // This value, with its trailing blank, makes no save print, so no print dialog interferes
        // with the saves here.
        GlobalSettings->str_savedy = QStringLiteral("否 ");
        openEditor();
    }
    void cleanup()
    {
        FileDialogs::setScript({});
        stop();
    }

    void newDocument()
    {
        QCOMPARE(editor().windowTitle(), QStringLiteral("编辑产品销售出库单"));
        // The editor registers itself in the Formxzck global.
        QCOMPARE(Formxzck, m_editor.get());
        QCOMPARE(text("Edit1"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // A new document takes today's date and the next number from NewStockOutNumber.
        QCOMPARE(text("Edit2"), NewStockOutNumber());
        for (const char *name : {"Edit17", "Edit22", "Edit23"})
            QCOMPARE(text(name), QStringLiteral("0"));
        QCOMPARE(text("Edit57"), QString());
        QCOMPARE(panel(1), QStringLiteral("0"));
        NAMED_WIDGET(salesman, QComboBox, &editor(), QStringLiteral("ComboBox4"));
        QVERIFY(!salesman->isHidden());
        QCOMPARE(salesman->currentText(), QString());
        // The salesman list is filled from dd_ywyb, 李四 for 001, with nothing preselected.
        QCOMPARE(salesman->itemText(0), QStringLiteral("李四"));
        NAMED_WIDGET(addCustomer, QPushButton, &editor(), QStringLiteral("BitBtn7"));
        QVERIFY(!addCustomer->isHidden());
    }

    void customerLookUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pickerShown");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("debtBefore");
        QTest::newRow("code prefix fills the one match") << "K1" << false << "K1"
                                                         << "100";
        // YW is found inside K1's initials HGYW; 华 starts both names and opens the picker, where
        // K2 is chosen; zz matches nothing and leaves the typed text with a debt of 0.
        QTest::newRow("initials inside the text") << "YW" << false << "K1"
                                                  << "100";
        QTest::newRow("several open the picker") << "华" << true << "K2"
                                                 << "0";
        QTest::newRow("no match leaves the boxes") << "zz" << false << ""
                                                   << "0";
    }
    void customerLookUp()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pickerShown);
        QFETCH(QString, code);
        QFETCH(QString, debtBefore);
        bool shown = false;
        // The picker is answered by locating K2 and returning 6; any other dialog gets 7.
        m_fixture->script.runModal = [&shown](QDialog *dialog) {
            auto *picker = qobject_cast<TFormdckhqmv *>(dialog);
            if (!picker)
                return 7;
            shown = true;
            picker->dataset()->locate(QStringLiteral("khbh"), QStringLiteral("K2"));
            return 6;
        };
        type("Edit21", typed);
        editor().BitBtn10Click();
        QCOMPARE(shown, pickerShown);
        QCOMPARE(text("Edit21"), code.isEmpty() ? typed : code);
        QCOMPARE(text("Edit17"), debtBefore);
        if (code == QLatin1String("K1")) {
            QCOMPARE(text("Edit3"), QStringLiteral("华光印务"));
            QCOMPARE(text("Edit4"), QStringLiteral("王五"));
            QCOMPARE(text("Edit16"), QStringLiteral("5550001"));
            QCOMPARE(text("Edit5"), QStringLiteral("东街1号"));
            // For K1, with nothing entered yet, the debt after equals the debt before, 100.
            QCOMPARE(text("Edit23"), QStringLiteral("100"));
        }
    }

    // A stored document shows its own debt before for its customer, another customer's
    // current debt for any other.
    void storedDebtBeforeStays()
    {
        enterDocument();
        // Saved with nothing received, so the stored debt before is K1's 100 and the debt after
        // 107.5.
        const QString number = save(QStringLiteral("0"));
        // Raising K1's opening debt makes its current debt 300 + 7.5 = 307.5 without touching the
        // stored document.
        m_fixture->serverExec(QStringLiteral("update dd_khmcb set qcqkje=300 where khbh='K1'"));
        // BitBtn16Click goes back to the document just saved.
        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), number);
        type("Edit21", QStringLiteral("K1"));
        editor().BitBtn10Click();
        // The stored document keeps its own debt before for K1, whatever K1 owes now.
        QCOMPARE(text("Edit17"), QStringLiteral("100"));
        type("Edit21", QStringLiteral("K2"));
        editor().BitBtn10Click();
        QCOMPARE(text("Edit17"), QStringLiteral("0"));
        editor().BitBtn4Click();
        type("Edit21", QStringLiteral("K1"));
        editor().BitBtn10Click();
        // After BitBtn4Click the document is no longer the stored one, so K1 shows its current
        // debt 307.5.
        QCOMPARE(text("Edit17"), QStringLiteral("307.5"));
    }

    void debtBoxes_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("after");
        QTest::newRow("received") << "100"
                                  << "30.5";
        QTest::newRow("nothing received") << ""
                                          << "130.5";
        QTest::newRow("not a number keeps the box") << "100x"
                                                    << "30.5";
    }
    void debtBoxes()
    {
        QFETCH(QString, received);
        QFETCH(QString, after);
        type("Edit17", QStringLiteral("50"));
        type("Edit22", QStringLiteral("80.5"));
        // 100 is typed first so the box already holds a valid amount; 50 + 80.5 − 100 = 30.5.
        type("Edit57", QStringLiteral("100"));
        type("Edit57", received);
        // Empty counts as nothing received (50 + 80.5 = 130.5); 100x is no number and leaves the
        // earlier 30.5.
        QCOMPARE(text("Edit23"), after);
    }

    void productsFromThePicker()
    {
        // The remark in Edit20 goes into bzsm of each line the picker adds.
        type("Edit20", QStringLiteral("加急"));
        // Two ticked products become two lines at once.
        m_fixture->script.runModal = [](QDialog *dialog) {
            auto *picker = qobject_cast<TFormdcspqmv *>(dialog);
            if (!picker)
                return 7;
            // With cb1 checked both listed products come back ticked.
            picker->cb1->setChecked(true);
            return 6;
        };
        type("Edit6", QStringLiteral("P"));
        editor().BitBtn11Click();
        const QList<QVariantHash> lines = WorkTable(SalesKind()).lines();
        QCOMPARE(lines.size(), 2);
        // Each line comes in at quantity 1 and its selling price, with jhdj from the product
        // master: P1's 2.5 and P2's 0.8 total 3.3.
        QCOMPARE(lines.at(0).value("dj").toDouble(), 2.5);
        QCOMPARE(lines.at(0).value("je").toDouble(), 2.5);
        QCOMPARE(lines.at(0).value("bzsm").toString(), QStringLiteral("加急"));
        QCOMPARE(lines.at(0).value("jhdj").toDouble(), 1.2);
        QCOMPARE(lines.at(1).value("spbh").toString(), QStringLiteral("P2"));
        QCOMPARE(text("Edit22"), QStringLiteral("3.3"));
        // The search text stays in Edit6 after the lines are added.
        QCOMPARE(text("Edit6"), QStringLiteral("P"));

        // One match still opens the picker; one tick fills the entry row and adds nothing.
        m_fixture->script.runModal = [](QDialog *dialog) {
            auto *picker = qobject_cast<TFormdcspqmv *>(dialog);
            if (!picker)
                return 7;
            // Ticks only the first row, the single match P2.
            picker->dbgrid3->model()->setTicked(0, true);
            return 6;
        };
        type("Edit6", QStringLiteral("P2"));
        editor().BitBtn11Click();
        QCOMPARE(text("Edit7"), QStringLiteral("信封"));
        QCOMPARE(text("Edit13"), QStringLiteral("0.8"));
        // The entry row gets quantity 1 and 1 × 0.8 and waits for BitBtn1Click; the work table
        // keeps its two lines.
        QCOMPARE(text("Edit12"), QStringLiteral("1"));
        QCOMPARE(text("Edit14"), QStringLiteral("0.8"));
        QCOMPARE(WorkTable(SalesKind()).lines().size(), 2);

        // Accepting the picker with nothing ticked brings a warning instead of a line.
        m_fixture->script.runModal = [](QDialog *dialog) {
            return qobject_cast<TFormdcspqmv *>(dialog) ? 6 : 7;
        };
        editor().BitBtn11Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("至少要钩先一条记录！"));
    }

    // The amount of a line edited in the grid is the product rounded to cents.
    void gridRoundsTheAmount()
    {
        enterDocument(1);
        NAMED_WIDGET(grid, ListGrid, &editor(), QStringLiteral("DBGrid1"));
        // Setting the cell and emitting columnExited(5) is what a grid edit does; with quantity 1
        // the product 0.125 is stored as 0.12, not 0.13.
        QVERIFY(grid->model()->setData(grid->model()->index(0, 5), QStringLiteral("0.125")));
        emit grid->columnExited(5);
        // The grid field, panel 3 and the work table all agree on 0.12.
        QCOMPARE(editor().grid()->field(QStringLiteral("je")).asFloat(), 0.12);
        QCOMPARE(panel(3), QStringLiteral("0.12"));
        QCOMPARE(WorkTable(SalesKind()).lines().first().value("je").toDouble(), 0.12);
    }

    // A click on any cell re-posts its line, untouched or not: a line that came in as 2 × 3 = 7
    // holds 6 after it, the line below stays as it came.
    void clickRepostsTheLine_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("name") << 1;
        QTest::newRow("quantity") << 4;
        QTest::newRow("remark") << 7;
    }
    void clickRepostsTheLine()
    {
        QFETCH(int, column);
        type("Edit21", QStringLiteral("K1"));
        editor().BitBtn10Click();
        // Both lines come in inconsistent, 2 × 3 with je 7, and retotalShown makes the total 14.
        for (int i = 0; i < 2; ++i)
            WorkTable(SalesKind())
                .insertLine({{"spbh", "P1"}, {"spmc", "名片"}, {"sl", 2}, {"dj", 3}, {"je", 7}});
        editor().retotalShown();
        // The editor must be shown and exposed for a real mouse click to reach the grid's
        // viewport.
        editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor()));
        NAMED_WIDGET(grid, ListGrid, &editor(), QStringLiteral("DBGrid1"));
        // scrollTo brings the column into view so its visual rectangle is the cell actually
        // clicked.
        grid->view()->scrollTo(grid->model()->index(0, column));
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->view()->visualRect(grid->model()->index(0, column)).center());
        const QList<QVariantHash> lines = WorkTable(SalesKind()).lines();
        // The clicked line is recomputed to 6, the other keeps 7, so panel 3 shows 13.
        QCOMPARE(lines.at(0).value("je").toDouble(), 6.0);
        QCOMPARE(lines.at(1).value("je").toDouble(), 7.0);
        QCOMPARE(panel(3), QStringLiteral("13"));
    }

    void receiptAcrossSaves_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("rows");
        QTest::newRow("nothing, then 100 creates the row") << "0"
                                                           << "100" << 1;
        QTest::newRow("100, then nothing keeps the row") << "100"
                                                         << "0" << 1;
        QTest::newRow("nothing twice: no row") << ""
                                               << "0" << 0;
    }
    void receiptAcrossSaves()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, rows);
        enterDocument();
        const QString number = save(first);
        if (first.toDouble() == 0)
            QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已收款金额为0,确认要保存吗？"));
        // 3 × 2.5 = 7.5, and ljqkje = 100 + 7.5 − received.
        QCOMPARE(value(QStringLiteral("select je from dd_ckhzb where xsdh= :n"), {{"n", number}}),
                 7.5);
        QCOMPARE(
            value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh= :n"), {{"n", number}}),
            107.5 - first.toDouble());
        QVERIFY(text("Edit2") != number);
        // yfkje and wfkje set by hand must survive the re-save below.
        m_fixture->serverExec(
            QStringLiteral("update dd_ckhzb set yfkje=3,wfkje=4.5 where xsdh= :n"),
            {{"n", number}});

        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), number);
        // Reopened with nothing received, Edit57 shows 0 rather than empty.
        QCOMPARE(text("Edit57"), first.isEmpty() ? QStringLiteral("0") : first);
        QCOMPARE(text("Edit17"), QStringLiteral("100"));
        // The second save replaces the first rather than adding to it: zskje becomes the second
        // amount received, zxsje stays 7.5 and the debt before stays 100.
        save(second);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_hkb where qkdh= :n"), {{"n", number}}),
            rows);
        if (rows) {
            QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb where qkdh= :n and xh=1 "
                                          "and sgdh='货款' and bz='应收款'"),
                           {{"n", number}}),
                     1);
            QCOMPARE(
                value(QStringLiteral("select hkje from dd_hkb where qkdh= :n"), {{"n", number}}),
                second.toDouble());
        }
        QCOMPARE(value(QStringLiteral("select zskje from dd_khmcb where khbh='K1'")),
                 second.toDouble());
        QCOMPARE(value(QStringLiteral("select zxsje from dd_khmcb where khbh='K1'")), 7.5);
        QCOMPARE(
            value(QStringLiteral("select yqqzje from dd_ckhzb where xsdh= :n"), {{"n", number}}),
            100.0);
        QCOMPARE(
            value(QStringLiteral("select yfkje from dd_ckhzb where xsdh= :n"), {{"n", number}}),
            3.0);
        QCOMPARE(
            value(QStringLiteral("select wfkje from dd_ckhzb where xsdh= :n"), {{"n", number}}),
            4.5);
        // The one line and the header are stored with empty ckmc and skfs and xslx 批发.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckmxb where ckmc='' and skfs='' "
                                      "and xslx='批发'")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckhzb where ckmc='' and skfs='' "
                                      "and xslx='批发'")),
                 1);
        // Saving leaves P1's stock at 10.
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='P1'")), 10.0);
    }

    void refusedSaves()
    {
        editor().BitBtn6Click(); // no lines: nothing at all
        QVERIFY(m_fixture->script.shown.isEmpty());
        enterDocument();
        // Received 0 brings the confirmation; No stops the save.
        type("Edit57", QStringLiteral("0"));
        m_fixture->script.answers = {Prompt::No};
        editor().BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已收款金额为0,确认要保存吗？"));
        // 1O, with a letter O, fails the number check before anything is stored.
        type("Edit57", QStringLiteral("1O"));
        editor().BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已收款金额必须是数字！"));
        // After both refusals nothing is on the server and the line stays in the grid.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckhzb")), 0);
        QCOMPARE(editor().grid()->recordCount(), 1);
    }

    // A stored document opened again and saved with a date that is none stays as it was.
    void badDateKeepsTheStoredDocument()
    {
        enterDocument();
        const QString number = save(QStringLiteral("20"));
        editor().BitBtn16Click();
        // 2024-02-30 is no calendar date; adding a line and saving are both refused with the date
        // message.
        type("Edit1", QStringLiteral("2024-02-30"));
        type("Edit12", QStringLiteral("4"));
        type("Edit6", QStringLiteral("P1"));
        type("Edit7", QStringLiteral("名片"));
        type("Edit13", QStringLiteral("1"));
        editor().BitBtn1Click();
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("日期格式不正确，请按“年-月-日”输入！"));
        editor().BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("日期格式不正确，请按“年-月-日”输入！"));
        // The stored document keeps its one line and the 20 received.
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_ckmxb where xsdh= :n"), {{"n", number}}),
            1);
        QCOMPARE(
            value(QStringLiteral("select bcskje from dd_ckhzb where xsdh= :n"), {{"n", number}}),
            20.0);
        QCOMPARE(editor().grid()->recordCount(), 1);
    }

    // A customer added in the picker of "先添加客户" with an opening debt gets an opening
    // document under the very number the editor holds; the editor's document keeps neither
    // that number nor the opening document's debt.
    void openingDocumentTakesTheNumberMeanwhile()
    {
        // With s_khgl granted, the picker's BitBtn4 and BitBtn5 must be visible; otherwise the
        // script rejects the picker and the checks fail.
        const GrantedMenu rights({QStringLiteral("s_khgl")});
        // The number the editor holds before the customer is added.
        const QString held = text("Edit2");
        m_fixture->script.runModal = [this](QDialog *dialog) {
            auto *picker = qobject_cast<TFormdckhqmv *>(dialog);
            if (!picker)
                return 7;
            if (picker->BitBtn4->isHidden() || picker->BitBtn5->isHidden())
                return 7;
            // What "新增" does for a new customer with an opening debt of 500.
            m_fixture->serverExec(
                QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K9','新客户',500)"));
            // Stores K9's opening document for 500 under the held number, as the sfqc check below
            // confirms.
            OpeningBalance::write(PartnerSide::customer(),
                                  {QStringLiteral("K9"), QStringLiteral("新客户"), {}, {}, {}},
                                  500);
            // Reopening the dataset lets locate find the new K9.
            picker->dataset()->close();
            picker->dataset()->open();
            picker->dataset()->locate(QStringLiteral("khbh"), QStringLiteral("K9"));
            return 6;
        };
        // BitBtn7Click opens the customer picker and takes K9 with its 500 debt.
        editor().BitBtn7Click();
        QCOMPARE(text("Edit21"), QStringLiteral("K9"));
        QCOMPARE(text("Edit17"), QStringLiteral("500"));
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select sfqc from dd_ckhzb where xsdh= :n"),
                                   {{"n", held}})
                     .toString(),
                 QStringLiteral("Y"));

        type("Edit6", QStringLiteral("P1"));
        type("Edit7", QStringLiteral("名片"));
        type("Edit12", QStringLiteral("4"));
        type("Edit13", QStringLiteral("10"));
        editor().BitBtn1Click();
        save(QStringLiteral("15"));
        // The save finds the held number taken and moves on: its first 11 characters plus the
        // serial 0002.
        const QString next = held.left(11) + QStringLiteral("0002");
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("单号%1已被占用，本单已保存为%2").arg(held, next));
        // The opening document under the held number keeps its 500 and its one line.
        QCOMPARE(value(QStringLiteral("select je from dd_ckhzb where xsdh= :n"), {{"n", held}}),
                 500.0);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_ckmxb where xsdh= :n"), {{"n", held}}),
            1);
        // The editor's document: 4 × 10 = 40 with 15 received on 500 before, so 500 + 40 − 15 =
        // 525.
        QCOMPARE(value(QStringLiteral("select yqqzje from dd_ckhzb where xsdh= :n"), {{"n", next}}),
                 500.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh= :n"), {{"n", next}}),
                 525.0);
        // The opening amount counts once in the debt.
        QCOMPARE(value(QStringLiteral("select zxsje-zskje+qcqkje from dd_khmcb where "
                                      "khbh='K9'")),
                 525.0);
    }

    void previousAndNext()
    {
        // With nothing saved today, going back from the new document has nowhere to go.
        editor().BitBtn16Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已经是今天第一张了！"));
        enterDocument();
        // First: K1, 7.5 with 5 received; second: K2, 2 × 1 = 2 with nothing received.
        const QString first = save(QStringLiteral("5"));
        type("Edit21", QStringLiteral("K2"));
        editor().BitBtn10Click();
        type("Edit6", QStringLiteral("P2"));
        type("Edit7", QStringLiteral("信封"));
        type("Edit12", QStringLiteral("2"));
        type("Edit13", QStringLiteral("1"));
        editor().BitBtn1Click();
        const QString second = save(QStringLiteral("0"));
        // A gap: the third number is free, the fourth stored by hand.
        const QString fourth = first.left(11) + QStringLiteral("0004");
        m_fixture->serverExec(
            QStringLiteral("insert into dd_ckhzb(xsdh,khbh,khmc,je,yqqzje,ljqkje,"
                           "drq,xslx) values(:n,'K2','华美纸业',1,0,1,:d,'批发')"),
            {{"n", fourth}, {"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});

        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), second);
        QCOMPARE(text("Edit3"), QStringLiteral("华美纸业"));
        QCOMPARE(editor().grid()->recordCount(), 1);
        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), first);
        QCOMPARE(text("Edit57"), QStringLiteral("5"));
        // 100 + 7.5 − 5 = 102.5.
        QCOMPARE(text("Edit23"), QStringLiteral("102.5"));
        editor().BitBtn17Click();
        QCOMPARE(text("Edit2"), second);
        QCOMPARE(text("Edit57"), QStringLiteral("0")); // no receipt row: nothing received
        editor().BitBtn17Click();
        const QString gap = first.left(11) + QStringLiteral("0003");
        // The unused 0003 shows as an empty document that is not the editor's own.
        QCOMPARE(text("Edit2"), gap);
        QCOMPARE(text("Edit21"), QString());
        QCOMPARE(text("Edit1"), QString());
        QCOMPARE(text("Edit17"), QStringLiteral("0"));
        QCOMPARE(editor().grid()->recordCount(), 0);
        QVERIFY(!editor().isOwnVersion());
        editor().BitBtn17Click();
        QCOMPARE(text("Edit2"), fourth);
        editor().BitBtn17Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已经是今天最后一张了！"));
        // Past the last stored document the editor offers 0005 as a new document with Edit57
        // empty.
        QCOMPARE(text("Edit2"), first.left(11) + QStringLiteral("0005"));
        QCOMPARE(text("Edit57"), QString());
    }

    void excelImportAndExport()
    {
        const auto menu = [this](const char *name) {
            NAMED_WIDGET(item, QAction, &editor(), QLatin1String(name));
            item->trigger();
        };
        const QString file = m_fixture->database().home() + QStringLiteral("lines.xls");
        // Writes a heading row and `rows` lines of P1 whose columns 4 to 6 hold 2, 3 and 7, so the
        // amount 7 differs from 2 × 3.
        const auto workbook = [&file](int rows) {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            XlsCreate(&out);
            XlsWriteLabel(&out, 0, 0, QStringLiteral("编号"));
            for (int r = 1; r <= rows; ++r) {
                XlsWriteLabel(&out, quint16(r), 0, QStringLiteral("P1"));
                XlsWriteLabel(&out, quint16(r), 1, QStringLiteral("名片"));
                XlsWriteNumber(&out, quint16(r), 4, 2);
                XlsWriteNumber(&out, quint16(r), 5, 3);
                XlsWriteNumber(&out, quint16(r), 6, 7);
            }
            XlsClose(&out);
        };
        // Every file dialog answers with this path; cleanup() clears the script.
        FileDialogs::setScript([&file](const FileDialogs::SaveRequest &) {
            return FileDialogs::SaveAnswer{file, 1};
        });
        // Nothing to export from an empty grid: no dialog.
        menu("Excel1");
        QVERIFY(m_fixture->script.shown.isEmpty());

        // The lines in the grid are all the import says, also when the sheet has none.
        workbook(2);
        menu("N1");
        const QList<QVariantHash> lines = WorkTable(SalesKind()).lines();
        QCOMPARE(lines.size(), 2);
        // jhdj comes from P1's master row, not the sheet, and the two amounts of 7 total 14.
        QCOMPARE(lines.first().value("je").toDouble(), 7.0); // as the workbook has it
        QCOMPARE(lines.first().value("jhdj").toDouble(), 1.2);
        QCOMPARE(text("Edit22"), QStringLiteral("14"));
        // A sheet with only its heading row leaves the two lines and shows no message.
        workbook(0);
        menu("N1");
        QCOMPARE(WorkTable(SalesKind()).lines().size(), 2);
        QCOMPARE(m_fixture->script.texts(), QStringList());

        // One row over MaxImportRows is refused as a whole, and the grid keeps its two lines.
        workbook(MaxImportRows + 1);
        menu("N1");
        QCOMPARE(
            m_fixture->script.lastText(),
            QStringLiteral("操作失败：Excel文件超过%1行，请分成几个文件导入！").arg(MaxImportRows));
        QCOMPARE(WorkTable(SalesKind()).lines().size(), 2);

        // Removing the file first shows that the export writes it anew.
        QFile::remove(file);
        menu("Excel1");
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("数据导出完毕！"));
        QVERIFY(QFile::exists(file));
    }
};

QTEST_MAIN(TestSalesEditor)
#include "tst_xzck.moc"
