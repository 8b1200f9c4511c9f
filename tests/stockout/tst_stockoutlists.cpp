/*
 * Tests the sales stock-out list, the requisition list and the stock-out line query against a
 * database built in init. Each test makes a fresh ProgramFixture, sets the operator globals and
 * the warehouse setting, and fills rows with direct SQL. It then opens a window through its global
 * form pointer and drives it through named boxes, combos and buttons, or by calling its click
 * slots. Afterwards it checks the headers and lines datasets, the status panels and the rows left
 * in the database. Errors reach Prompt::message through Guard. Dialogs and answers come from the
 * fixture's script, which records every text shown.
 */
#include "core/Global.h"
#include "core/dbware.h"
#include "documents/dockind.h"
#include "documents/docsave.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include "stockout/ckgl.h"
#include "stockout/ckglll.h"
#include "stockout/ckmxcx.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzck.h"
#include "stockout/xzckll.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The sales and requisition lists and the stock-out line query over a small fixture: two
// customers, an opening-balance document, three sales documents of a customer chained by debt,
// and a requisition.
class TestStockOutLists : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_fixture;

    // Midnight `back` days before today, used for every date column.
    static QVariant day(int back)
    {
        return QDateTime(QDate::currentDate().addDays(-back), QTime(0, 0));
    }
    double value(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toDouble();
    }
    int count(const QString &sql) { return m_fixture->serverValue(sql).toInt(); }
    // Every filter box is typed into, even with an empty string, so the box's default (such as the
    // 180-day from date) is replaced by the row's value.
    static void type(QWidget &window, const char *name, const QString &text)
    {
        NAMED_WIDGET(box, QLineEdit, &window, QLatin1String(name));
        box->setText(text);
    }
    // Returns empty text when the window has no sb1 status panels.
    static QString panel(QWidget &window, int index)
    {
        const auto *panels = NamedWidget::find<StatusPanels>(&window, QStringLiteral("sb1"));
        return panels ? panels->panelText(index) : QString();
    }
    // Walks from first to eof, so the dataset's cursor is left at its end.
    static QStringList column(Dataset *rows, const QString &field)
    {
        QStringList values;
        for (rows->first(); !rows->eof(); rows->next())
            values << rows->field(field).asString();
        return values;
    }
    // Copies name, initials and phone from the customer row, so that customer must exist or
    // nothing is inserted. Quantity is always 1, and the debt after is before + amount − paid; for
    // the first K1 document that is 0 + 100 − 30 = 70.
    void header(const QString &number, const QString &customer, int back, double amount,
                double paid, double before, const QString &operatorName = QStringLiteral("张三"),
                const QString &salesman = QString(), const QString &remark = QString())
    {
        m_fixture->serverExec(
            QStringLiteral(
                "insert into dd_ckhzb(xsdh,khbh,khmc,pyzjh,lxdh,sl,je,bcskje,yqqzje,"
                "ljqkje,drq,czy,ywy,bzsm) select :n,khbh,khmc,pyzjh,lxdh,1,:je,:paid,:before,"
                ":after,:d,:czy,:ywy,:bzsm from dd_khmcb where khbh= :k"),
            {{"n", number},
             {"k", customer},
             {"je", amount},
             {"paid", paid},
             {"before", before},
             {"after", before + amount - paid},
             {"d", day(back)},
             {"czy", operatorName},
             {"ywy", salesman},
             {"bzsm", remark}});
    }
    // Takes customer, phone, date and operator from the header with this number, so the header
    // must be inserted first. The goods name is a prefix plus the code, and je is quantity ×
    // price.
    void line(const QString &number, const QString &goods, double quantity, double price,
              const QString &remark = QString())
    {
        m_fixture->serverExec(
            QStringLiteral("insert into dd_ckmxb(xsdh,khbh,khmc,lxdh,spbh,spmc,sl,dj,je,drq,czy,"
                           "bzsm) select xsdh,khbh,khmc,lxdh,:spbh,:spmc,:sl,:dj,:je,drq,czy,:bzsm "
                           "from dd_ckhzb where xsdh= :n"),
            {{"n", number},
             {"spbh", goods},
             {"spmc", QStringLiteral("品") + goods},
             {"sl", quantity},
             {"dj", price},
             {"je", quantity * price},
             {"bzsm", remark}});
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        OperatorScope = QStringLiteral("所有");
        SelectedKey.clear();
        GlobalSettings->str_ckmc = QStringLiteral("主仓库");
        Guard::setHandler([](const std::exception &e) {
            Prompt::message(QStringLiteral("操作失败：") + QString::fromUtf8(e.what()));
        });
        // Two more users, salesman Y1, three customers (K2 with an opening 500), 10 units of A in
        // stock and one warehouse.
        for (const char *sql : {"insert into userk(dm,userid,loginuser) values('002','002','张三')",
                                "insert into userk(dm,userid,loginuser) values('003','003','王五')",
                                "insert into dd_ywyb(bh,xm) values('Y1','李四')",
                                "insert into dd_khmcb(khbh,khmc,pyzjh,lxdh,qcqkje) "
                                "values('K1','甲公司','JGS','0571-1',0)",
                                "insert into dd_khmcb(khbh,khmc,pyzjh,lxdh,qcqkje) "
                                "values('K2','乙工厂','YGC','0571-2',500)",
                                "insert into dd_khmcb(khbh,khmc,pyzjh,lxdh,qcqkje) "
                                "values('K3','丙商行','BSH','0571-3',0)",
                                "insert into dd_kcb(spbh,kcsl) values('A',10)",
                                "insert into dd_ckmcb(ckmc) values('总仓')"})
            m_fixture->serverExec(QString::fromUtf8(sql));
        // K2's opening balance, then K1's documents: 100 received 30, 50, 20 received 10.
        header(QStringLiteral("CK0000000000001"), QStringLiteral("K2"), 5, 500, 0, 0);
        // There is no where clause: it runs while only the opening document exists, so it must
        // stay before the other headers.
        m_fixture->serverExec(QStringLiteral("update dd_ckhzb set sfqc='Y'"));
        line(QStringLiteral("CK0000000000001"), QStringLiteral("期初应收款金额"), 1, 500);
        // The K1 chain: 1001 ends at 0+100−30 = 70; 1002, 200 days back, at 70+50−0 = 120; 1003,
        // dated today, at 120+20−10 = 130.
        header(QStringLiteral("CK2600001001001"), QStringLiteral("K1"), 10, 100, 30, 0,
               QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("急件"));
        line(QStringLiteral("CK2600001001001"), QStringLiteral("A"), 10, 10, QStringLiteral("急"));
        header(QStringLiteral("CK2600001001002"), QStringLiteral("K1"), 200, 50, 0, 70,
               QStringLiteral("王五"));
        line(QStringLiteral("CK2600001001002"), QStringLiteral("A"), 5, 10);
        header(QStringLiteral("CK2600001001003"), QStringLiteral("K1"), 0, 20, 10, 120,
               QStringLiteral("王五"), QString(), QStringLiteral("50%折扣"));
        line(QStringLiteral("CK2600001001003"), QStringLiteral("B"), 4, 2.5, QStringLiteral("O'K"));
        line(QStringLiteral("CK2600001001003"), QStringLiteral("A"), 1, 10);
        // K3's document of last year: a line taken back but for a tenth, whose doubles add up to
        // 0.100000000005821.
        header(QStringLiteral("CK2600001001004"), QStringLiteral("K3"), 400, 0.1, 0, 0);
        // K3's document gets two N lines, the second one negative.
        line(QStringLiteral("CK2600001001004"), QStringLiteral("N"), 100000.1, 1);
        line(QStringLiteral("CK2600001001004"), QStringLiteral("N"), -100000, 1);
        // Receipts CW1 and CW3 match the payments of 1001 and 1003. CW9 has no document and a
        // different bz, so recalculated totals must leave it out. K1's stored totals become
        // 100+50+20 = 170 sold and 30+10 = 40 received. The attachment belongs to 1002.
        for (const char *sql :
             {"insert into dd_hkb(zddh,qkdh,khbh,hkje,bz,sgdh,xh) "
              "values('CW1','CK2600001001001','K1',30,'应收款','货款',1)",
              "insert into dd_hkb(zddh,qkdh,khbh,hkje,bz,sgdh,xh) "
              "values('CW3','CK2600001001003','K1',10,'应收款','货款',1)",
              "insert into dd_hkb(zddh,qkdh,khbh,hkje,bz) values('CW9','','K1',7,'应付款')",
              "insert into dd_ckwjb(xsdh,wjmc) values('CK2600001001002','合同.pdf')",
              "update dd_khmcb set zxsje=170,zskje=40 where khbh='K1'"})
            m_fixture->serverExec(QString::fromUtf8(sql));
    }
    void cleanup()
    {
        Guard::setHandler(nullptr);
        m_fixture.reset();
    }

    void salesListFilters_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("salesman");
        QTest::addColumn<QStringList>("serials"); // last four digits of the numbers listed
        QTest::addColumn<QString>("amount");
        const QString from = QDate::currentDate().addDays(-180).toString(Qt::ISODate);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString all = QStringLiteral("所有");
        // The default range runs from 180 days back to today, which drops 1002 (200 days) and 1004
        // (400 days): 500+100+20 = 620 in panel 3. In every row the expected documents come in
        // ascending number order.
        QTest::newRow("defaults") << "" << from << today << ""
                                  << "" << all << all << QStringList{"0001", "1001", "1003"}
                                  << "620";
        // Empty date boxes mean no date limit: all five documents, 620+50+0.1.
        QTest::newRow("no dates") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "" << all << all
                                  << QStringList{"0001", "1001", "1002", "1003", "1004"} << "670.1";
        // An end date on the calendar's last day must still parse and include everything.
        QTest::newRow("calendar's last day")
            << ""
            << ""
            << "9999-12-31"
            << ""
            << "" << all << all << QStringList{"0001", "1001", "1002", "1003", "1004"} << "670.1";
        // A reversed range lists nothing, and the total shows "0".
        QTest::newRow("end before start") << "" << today << from << ""
                                          << "" << all << all << QStringList{} << "0";
        // Customer text matches the code only from its start: K1 finds its three documents
        // (100+50+20), while "1", which sits inside K1, finds none.
        QTest::newRow("code prefix")
            << "K1"
            << ""
            << ""
            << ""
            << "" << all << all << QStringList{"1001", "1002", "1003"} << "170";
        QTest::newRow("code inside") << "1"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << all << all << QStringList{} << "0";
        // The customer name matches anywhere inside it.
        QTest::newRow("name inside") << "工厂"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << all << all << QStringList{"0001"} << "500";
        // Initials match anywhere, so GS finds K1's JGS; 1002 is outside the default range.
        QTest::newRow("initials inside")
            << "GS" << from << today << ""
            << "" << all << all << QStringList{"1001", "1003"} << "120";
        QTest::newRow("number") << ""
                                << ""
                                << ""
                                << "1002"
                                << "" << all << all << QStringList{"1002"} << "50";
        // The remark filter finds the document whose remark holds the typed text, % included.
        QTest::newRow("remark with %") << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "50%" << all << all << QStringList{"1003"} << "20";
        // Quotes in three boxes must not make the query fail; nothing is listed.
        QTest::newRow("quote") << "O'"
                               << ""
                               << ""
                               << "'"
                               << "'" << all << all << QStringList{} << "0";
        // Operator combo: 王五 made 1002 and 1003, so 50+20.
        QTest::newRow("operator") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "王五" << all << QStringList{"1002", "1003"} << "70";
        // Salesman combo: only 1001 names Y1's 李四.
        QTest::newRow("salesman") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "" << all << "李四" << QStringList{"1001"} << "100";
    }
    void salesListFilters()
    {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, number);
        QFETCH(QString, remark);
        QFETCH(QString, operatorName);
        QFETCH(QString, salesman);
        QFETCH(QStringList, serials);
        QFETCH(QString, amount);
        TFormckgl *list = Formckgl = new TFormckgl;
        QCOMPARE(list->windowTitle(), QStringLiteral("产品销售出库单管理"));
        // The from box starts 180 days back.
        NAMED_WIDGET(fromBox, QLineEdit, list, QStringLiteral("Edit2"));
        QCOMPARE(fromBox->text(), QDate::currentDate().addDays(-180).toString(Qt::ISODate));
        type(*list, "Edit4", customer);
        type(*list, "Edit2", from);
        type(*list, "Edit3", to);
        type(*list, "Edit1", number);
        type(*list, "Edit5", remark);
        NAMED_WIDGET(operators, QComboBox, list, QStringLiteral("ComboBox2"));
        operators->setCurrentText(operatorName);
        NAMED_WIDGET(salesmen, QComboBox, list, QStringLiteral("ComboBox3"));
        salesmen->setCurrentText(salesman);
        NAMED_WIDGET(search, QPushButton, list, QStringLiteral("spSkinButton5"));
        search->click();
        QStringList listed;
        for (const QString &n : column(list->headers(), QStringLiteral("xsdh")))
            listed << n.right(4);
        QCOMPARE(listed, serials);
        QCOMPARE(panel(*list, 3), amount);
        // The lines below are those of the first document listed.
        const QStringList lines = column(list->lines(), QStringLiteral("xsdh"));
        // The lines grid is empty exactly when no document is listed.
        QCOMPARE(lines.isEmpty(), serials.isEmpty());
        if (!serials.isEmpty())
            QVERIFY(lines.first().endsWith(serials.first()));
        list->close();
    }

    void anOperatorOfOwnScopeSeesHisOwn()
    {
        // An operator limited to his own documents gets a disabled operator combo set to his name.
        // Even with the dates cleared and the combo forced to the all entry, the query returns
        // only his two documents, 1002 and 1003.
        OperatorName = QStringLiteral("王五");
        OperatorScope = QStringLiteral("本人");
        TFormckgl *list = Formckgl = new TFormckgl;
        NAMED_WIDGET(box, QComboBox, list, QStringLiteral("ComboBox2"));
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->currentText(), QStringLiteral("王五"));
        type(*list, "Edit2", QString());
        box->setCurrentText(QStringLiteral("所有"));
        list->BitBtn1Click();
        QCOMPARE(column(list->headers(), QStringLiteral("czy")),
                 (QStringList{QStringLiteral("王五"), QStringLiteral("王五")}));
        list->close();
    }

    void customerLookUpFillsTheName()
    {
        TFormckgl *list = Formckgl = new TFormckgl;
        // Initials text is replaced by the matching customer's name, not the code; the look-up
        // button stays on the window.
        type(*list, "Edit4", QStringLiteral("JG"));
        list->BitBtn4Click();
        NAMED_WIDGET(customer, QLineEdit, list, QStringLiteral("Edit4"));
        QCOMPARE(customer->text(), QStringLiteral("甲公司"));
        QVERIFY(list->findChild<QPushButton *>(QStringLiteral("BitBtn4")));
        list->close();
    }

    void salesDeleteReversesLedgerAndTotalsAndRechains()
    {
        TFormckgl *list = Formckgl = new TFormckgl;
        type(*list, "Edit2", QString());
        list->BitBtn1Click();
        QVERIFY(list->headers()->locate(QStringLiteral("xsdh"), QStringLiteral("CK2600001001002")));
        // The first answer is No: the confirmation prompt is shown and all five headers remain.
        m_fixture->script.answers = {Prompt::No};
        list->spSkinButton1Click();
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckhzb")), 5);

        QVERIFY(list->headers()->locate(QStringLiteral("xsdh"), QStringLiteral("CK2600001001002")));
        list->spSkinButton1Click();
        // The cleared from date listed all five documents; one fewer remains now.
        QCOMPARE(list->headers()->recordCount(), 4);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_ckmxb where xsdh='CK2600001001002'")), 0);
        // Only 1002 had an attachment, so none is left.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckwjb")), 0);
        // Stock stays as it was: the sales save never took it.
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 10.0);
        // Totals from the customer's documents and receipts only, not the supplier row.
        QCOMPARE(value(QStringLiteral("select zxsje from dd_khmcb where khbh='K1'")), 120.0);
        // Recalculated from the remaining 1001 and 1003: sold 100+20 = 120, received 30+10 = 40.
        QCOMPARE(value(QStringLiteral("select zskje from dd_khmcb where khbh='K1'")), 40.0);
        // The later document takes its debt from the one before it.
        QCOMPARE(value(QStringLiteral("select yqqzje from dd_ckhzb where xsdh='CK2600001001003'")),
                 70.0);
        // 1003's debt before becomes 1001's 70, and its debt after becomes 70+20−10 = 80.
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh='CK2600001001003'")),
                 80.0);

        // Deleting the first one takes its receipt with it and re-chains from its debt before.
        QVERIFY(list->headers()->locate(QStringLiteral("xsdh"), QStringLiteral("CK2600001001001")));
        list->spSkinButton1Click();
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb where qkdh='CK2600001001001'")),
                 0);
        // Only CW3's 10 is left as received. 1003 now follows the debt before 1001, which is 0, so
        // its debt after is 0+20−10 = 10.
        QCOMPARE(value(QStringLiteral("select zskje from dd_khmcb where khbh='K1'")), 10.0);
        QCOMPARE(value(QStringLiteral("select ljqkje from dd_ckhzb where xsdh='CK2600001001003'")),
                 10.0);
        list->close();
    }

    void modifyOpensTheStoredDocument()
    {
        // A requisition with warehouse 总仓 and one line, one day back, so it falls within the
        // requisition list's default range.
        m_fixture->serverExec(
            QStringLiteral("insert into dd_ckhzbll(xsdh,khbh,khmc,sl,je,drq,czy,ckmc) "
                           "values('LL2600001001001','Y1','李四',3,0,:d,'张三','总仓')"),
            {{"d", day(1)}});
        m_fixture->serverExec(
            QStringLiteral(
                "insert into dd_ckmxbll(xsdh,spbh,sl,drq,ckmc) values('LL2600001001001','A',3,:d,"
                "'总仓')"),
            {{"d", day(1)}});
        QStringList shown;
        // The scripted dialog records the editor's class, the text of each of these boxes it has,
        // the grid's row count, and, for the requisition editor, its warehouse. It then returns 0.
        m_fixture->script.runModal = [&shown](QDialog *dialog) {
            auto *editor = qobject_cast<DocEditorBase *>(dialog);
            shown << QString::fromLatin1(dialog->metaObject()->className());
            for (const char *name : {"Edit2", "Edit21", "Edit17", "Edit57", "Edit23"})
                if (auto *box = NamedWidget::find<QLineEdit>(dialog, QLatin1String(name)))
                    shown << box->text();
            shown << QString::number(editor->grid()->recordCount());
            if (qobject_cast<TFormxzckll *>(dialog)) {
                if (auto *warehouse =
                        NamedWidget::find<QComboBox>(dialog, QStringLiteral("ComboBox1")))
                    shown << warehouse->currentText();
            }
            return 0;
        };
        TFormckgl *sales = Formckgl = new TFormckgl;
        QVERIFY(
            sales->headers()->locate(QStringLiteral("xsdh"), QStringLiteral("CK2600001001001")));
        NAMED_WIDGET(change, QPushButton, sales, QStringLiteral("spSkinButton6"));
        change->click();
        // Change on 1001 opens the sales editor with its number, customer code, debt before 0,
        // paid 30, debt after 70, and its one line.
        QCOMPARE(shown, (QStringList{"TFormxzck", "CK2600001001001", "K1", "0", "30", "70", "1"}));
        shown.clear();
        NAMED_WIDGET(add, QPushButton, sales, QStringLiteral("spSkinButton2"));
        // Add opens a new document: the number starts with CK and the grid is empty.
        add->click();
        QCOMPARE(shown.value(0), QStringLiteral("TFormxzck"));
        QVERIFY(shown.value(1).startsWith(QStringLiteral("CK")));
        QCOMPARE(shown.last(), QStringLiteral("0"));
        sales->close();

        shown.clear();
        TFormckglll *requisitions = Formckglll = new TFormckglll;
        NAMED_WIDGET(changeRequisition, QPushButton, requisitions, QStringLiteral("spSkinButton6"));
        // Without any locate, the requisition list's current row is LL…001; its editor shows the
        // single line and the stored warehouse.
        changeRequisition->click();
        QCOMPARE(shown.value(0), QStringLiteral("TFormxzckll"));
        QCOMPARE(shown.value(1), QStringLiteral("LL2600001001001"));
        QCOMPARE(shown.mid(shown.size() - 2), (QStringList{"1", "总仓"}));
        requisitions->close();
    }

    void openingBalanceDocumentIsNeitherChangedNorDeleted()
    {
        TFormckgl *list = Formckgl = new TFormckgl;
        QVERIFY(list->headers()->locate(QStringLiteral("xsdh"), QStringLiteral("CK0000000000001")));
        list->spSkinButton6Click();
        // Change is refused on the opening document with the kind's message.
        QCOMPARE(m_fixture->script.lastText(), SalesKind().openingDocumentRefused);
        // Counts the texts shown so far, so that only the delete's messages are compared: exactly
        // the same refusal, and the row stays.
        const qsizetype before = m_fixture->script.shown.size();
        list->spSkinButton1Click();
        QCOMPARE(m_fixture->script.texts().mid(before),
                 QStringList{SalesKind().openingDocumentRefused});
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckhzb where sfqc='Y'")), 1);
        list->close();
    }

    // The date boxes and the number columns show their whole text in the shown list.
    void datesAndNumbersShowWhole()
    {
        TFormckgl *list = Formckgl = new TFormckgl;
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // With the caret moved from the start to the end, the caret's x distance must equal the
        // text's advance, which holds only when the box did not scroll.
        for (const char *name : {"Edit2", "Edit3"}) {
            NAMED_WIDGET(box, QLineEdit, list, QLatin1String(name));
            const auto cursor = [box] {
                return box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            };
            box->setCursorPosition(0);
            const int start = cursor().left();
            box->end(false);
            // A text wider than the box scrolls it, and the end comes nearer to the start.
            QCOMPARE(cursor().left() - start, box->fontMetrics().horizontalAdvance(box->text()));
        }
        // Every grid in the list must have rows, and its first cell must be a 15-character
        // document number. Column 0 must be wider than that text by more than 4 pixels.
        for (ListGrid *grid : list->findChildren<ListGrid *>()) {
            QVERIFY(grid->model()->rowCount() > 0);
            const QString number = grid->model()->text(0, 0);
            QCOMPARE(number.size(), 15);
            QVERIFY2(grid->columnWidth(0) >
                         grid->view()->fontMetrics().horizontalAdvance(number) + 4,
                     qPrintable(grid->objectName()));
        }
        list->close();
    }

    void failedDeleteLeavesEverything()
    {
        // Dropping the attachment table makes the delete fail. The error is shown with the failure
        // prefix, and the receipt, the lines and the customer total all keep their earlier values.
        m_fixture->serverExec(QStringLiteral("drop table dd_ckwjb"));
        TFormckgl *list = Formckgl = new TFormckgl;
        QVERIFY(list->headers()->locate(QStringLiteral("xsdh"), QStringLiteral("CK2600001001001")));
        NAMED_WIDGET(remove, QPushButton, list, QStringLiteral("spSkinButton1"));
        remove->click();
        QVERIFY(m_fixture->script.lastText().startsWith(QStringLiteral("操作失败：")));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb where qkdh='CK2600001001001'")),
                 1);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_ckmxb where xsdh='CK2600001001001'")), 1);
        QCOMPARE(value(QStringLiteral("select zxsje from dd_khmcb where khbh='K1'")), 170.0);
        list->close();
    }

    void requisitionListAndDelete()
    {
        // The same two parameters are passed to every statement. LL001 is one day back with 5
        // units, lines A 3 and M 2, and an attachment; LL002 is 20 days back.
        for (const char *sql :
             {"insert into dd_ckhzbll(xsdh,khbh,khmc,pyzjh,sl,je,drq,czy) "
              "values('LL2600001001001','Y1','李四','LS',5,0,:d,'张三')",
              "insert into dd_ckhzbll(xsdh,khbh,khmc,pyzjh,sl,je,drq,czy) "
              "values('LL2600001001002','Y1','李四','LS',1,0,:old,'张三')",
              "insert into dd_ckmxbll(xsdh,spbh,sl,drq) values('LL2600001001001','A',3,:d)",
              "insert into dd_ckmxbll(xsdh,spbh,sl,drq) values('LL2600001001001','M',2,:d)",
              "insert into dd_ckwjb(xsdh,wjmc) values('LL2600001001001','图.png')"})
            m_fixture->serverExec(QString::fromUtf8(sql), {{"d", day(1)}, {"old", day(20)}});
        TFormckglll *list = Formckglll = new TFormckglll;
        QCOMPARE(list->windowTitle(), QStringLiteral("物料领料单管理"));
        // Fifteen days back by default; no number box, no look-up, no salesman.
        QCOMPARE(column(list->headers(), QStringLiteral("xsdh")),
                 QStringList{QStringLiteral("LL2600001001001")});
        // Only LL001 falls within 15 days; panel 1 shows its quantity 5, and the lines grid shows
        // its two lines.
        QCOMPARE(panel(*list, 1), QStringLiteral("5"));
        QCOMPARE(list->lines()->recordCount(), 2);
        for (const char *absent : {"Edit1", "BitBtn4", "ComboBox3"})
            QVERIFY(!list->findChild<QWidget *>(QLatin1String(absent)));
        // S lies inside the initials LS, so the document is still listed.
        type(*list, "Edit4", QStringLiteral("S"));
        list->BitBtn1Click();
        QCOMPARE(list->headers()->recordCount(), 1);

        list->spSkinButton1Click();
        // The delete returns 3 of A to stock, 10+3 = 13. M has no stock row and none is created.
        // LL002 had no lines, so no requisition lines remain at all.
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='M'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckmxbll")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckwjb where xsdh like 'LL%'")), 0);
        QCOMPARE(list->headers()->recordCount(), 0);
        // A second delete of the same number finds nothing and gives nothing back.
        QVERIFY(!DeleteDocument(RequisitionKind(), QStringLiteral("LL2600001001001"), QString()));
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")), 13.0);
        list->close();
    }

    void lineQueryFilters_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("goodsListed");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        const QString fifteen = QDate::currentDate().addDays(-15).toString(Qt::ISODate);
        const QString all = QStringLiteral("所有");
        // With the from date 15 days back: the opening document (5 days), 1001 (10) and 1003 (0).
        // Quantity is 1+10+4+1 = 16 and amount 500+100+10+10 = 620, listed by document and then by
        // line.
        QTest::newRow("defaults") << "" << fifteen << ""
                                  << "" << all << QStringList{"期初应收款金额", "A", "B", "A"}
                                  << "16"
                                  << "620";
        // Only K1's phone holds "-1". With no date limit: quantity 10+5+4+1 = 20 and amount
        // 100+50+10+10 = 170.
        QTest::newRow("phone inside") << "-1"
                                      << ""
                                      << ""
                                      << "" << all << QStringList{"A", "A", "B", "A"} << "20"
                                      << "170";
        QTest::newRow("goods") << ""
                               << ""
                               << "B"
                               << "" << all << QStringList{"B"} << "4"
                               << "10";
        // The quote matches the remark of 1003's B line.
        QTest::newRow("quote in remark") << ""
                                         << ""
                                         << ""
                                         << "O'" << all << QStringList{"B"} << "4"
                                         << "10";
        // No goods code holds a %, yet every line comes back: quantity 21.1 and amount 670.1.
        QTest::newRow("% in goods")
            << ""
            << ""
            << "%%"
            << "" << all << QStringList{"期初应收款金额", "A", "A", "B", "A", "N", "N"} << "21.1"
            << "670.1";
        // The quantity panel must show 0.1 rather than the raw double sum.
        QTest::newRow("quantities cancelling to a tenth")
            << "K3"
            << ""
            << ""
            << "" << all << QStringList{"N", "N"} << "0.1"
            << "0.1";
        // No sales line has a warehouse set, so choosing one lists nothing.
        QTest::newRow("warehouse") << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "总仓" << QStringList{} << "0"
                                   << "0";
    }
    void lineQueryFilters()
    {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, goods);
        QFETCH(QString, remark);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, goodsListed);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        TFormckmxcx *query = Formckmxcx = new TFormckmxcx;
        QCOMPARE(query->windowTitle(), QStringLiteral("出库明细查询"));
        type(*query, "Edit4", customer);
        type(*query, "Edit2", from);
        type(*query, "Edit6", goods);
        type(*query, "Edit5", remark);
        NAMED_WIDGET(warehouses, QComboBox, query, QStringLiteral("cbck"));
        warehouses->setCurrentText(warehouse);
        NAMED_WIDGET(search, QPushButton, query, QStringLiteral("spSkinButton5"));
        search->click();
        NAMED_WIDGET(lines, ListGrid, query, QStringLiteral("DBGrid2"));
        // The lines shown come from DBGrid2's dataset.
        Dataset *rows = lines->dataset();
        QCOMPARE(column(rows, QStringLiteral("spbh")), goodsListed);
        QCOMPARE(panel(*query, 1), quantity);
        QCOMPARE(panel(*query, 3), amount);
        query->close();
        // Closing the query clears its global form pointer.
        QCOMPARE(Formckmxcx, nullptr);
    }
};

QTEST_MAIN(TestStockOutLists)
#include "tst_stockoutlists.moc"
