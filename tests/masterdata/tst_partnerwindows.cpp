/*
 * Drives the supplier, customer and goods master-data windows and the partner pickers against a
 * test database, checking the message boxes they raise and the rows left on the server.
 * ProgramFixture supplies the server, the scripted prompt that records boxes and answers modal
 * dialogs, and an error list. SecondWorkstation shares the same database, so a save or delete can
 * be made from another connection while a question is showing. Each test seeds rows through the
 * helpers, opens a window through its global pointer, clicks its buttons and then compares counts.
 * init empties the tables and resets the script before every test, and cleanup deletes the global
 * windows after it.
 */
#include "core/dbware.h"
#include "core/pinyin.h"
#include "core/treeutils.h"
#include "masterdata/categorypane.h"
#include "masterdata/gysgl.h"
#include "masterdata/khgl.h"
#include "masterdata/partnereditor.h"
#include "masterdata/partnerpicker.h"
#include "masterdata/spcxts.h"
#include "masterdata/spgl.h"
#include "masterdata/xgqcjf.h"
#include "masterdata/xzsp.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "tests/support/programfixture.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/sql.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// A nonzero flag picks the customer side and zero picks the supplier side.
// deleteCategoryMeetsASave passes tree == 2, so tree 2 gives customers and tree 1 gives suppliers.
const PartnerSide &sideOf(int customer)
{
    return customer ? PartnerSide::customer() : PartnerSide::supplier();
}

} // namespace

class TestPartnerWindows : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole test case; m_second is built on its database, so both connections see
    // the same rows.
    std::unique_ptr<ProgramFixture> m_program;
    std::unique_ptr<SecondWorkstation> m_second;

    // The fixture's prompt script: tests clear shown, queue answers, install runModal to answer
    // dialogs and onBox to act when a box appears, and read the recorded texts().
    Prompt::Script &script() { return m_program->script; }
    void exec(const QString &sql, const QVariantHash &params = {})
    {
        m_program->serverExec(sql, params);
    }
    // Reads the first value the statement returns on the server, as an int.
    int count(const QString &sql) { return m_program->serverValue(sql).toInt(); }

    // Partners "code,name,phone" under the root, with their pinyin initials.
    void addPartners(const PartnerSide &side, const QStringList &rows)
    {
        // Each row is split on commas. Code and name must be present, while a missing phone
        // becomes empty through value(2). The initials column is computed from the name, and lb is
        // fixed to the root category. Table and column names come from side.account, so one helper
        // serves both suppliers and customers.
        for (const QString &row : rows) {
            const QStringList f = row.split(QLatin1Char(','));
            exec(QStringLiteral("insert into ") + side.account.partnerTable + QLatin1Char('(') +
                     side.account.partnerKey + QLatin1Char(',') + side.account.nameColumn +
                     QStringLiteral(",lxdh,pyzjh,lb) values(:c,:n,:p,:i,'所有')"),
                 {{QStringLiteral("c"), f.at(0)},
                  {QStringLiteral("n"), f.at(1)},
                  {QStringLiteral("p"), f.value(2)},
                  {QStringLiteral("i"), GetPinyinInitials(f.at(1))}});
        }
    }

    // The codes of the rows the dataset holds, in its order.
    QStringList codes(Dataset *q, const QString &field)
    {
        QStringList result;
        // The current record is saved and restored because the windows act on the current row;
        // walking the dataset would otherwise leave it at the end.
        const int row = q->recNo();
        for (q->first(); !q->eof(); q->next())
            result << q->field(field).asString();
        q->setRecNo(row);
        return result;
    }

    bool locateRow(Dataset *q, const QString &field, const QString &value)
    {
        // Returns whether the row was found, so QVERIFY fails the test instead of going on with
        // the wrong row.
        return q->locate(field, value);
    }

    // Answers the partner editor's showing: `change` edits it, then "保存".
    template <class Change> void answerEditor(Change change)
    {
        // The lambda copies change, so it can run after answerEditor returns. Any dialog other
        // than the partner editor is answered with 0. The editor gets the change, is saved through
        // BitBtn1, and its own result is returned.
        script().runModal = [change](QDialog *d) {
            auto *editor = qobject_cast<PartnerEditor *>(d);
            if (!editor)
                return 0;
            change(*editor);
            editor->BitBtn1->click();
            return editor->result();
        };
    }

    template <class Window> void clickCategory(Window *w, const QString &caption)
    {
        QTreeWidget *tree = w->pane()->tree1;
        // Polls while processing events until the tree has top-level items, then searches it by
        // exact caption at any depth.
        QTRY_VERIFY(tree->topLevelItemCount() > 0);
        const QList<QTreeWidgetItem *> found =
            tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        tree->setCurrentItem(found.first());
        // setCurrentItem does not emit a click, so the pane's click handler is called directly to
        // make the window act on the chosen category.
        w->pane()->tree1Click();
    }

private slots:
    void initTestCase()
    {
        m_program = std::make_unique<ProgramFixture>();
        // Built on the fixture's database, so rows it writes are seen by the window under test.
        m_second = std::make_unique<SecondWorkstation>(m_program->database());
    }

    void cleanupTestCase()
    {
        // Reset in reverse order, because the second workstation was built from the fixture's
        // database.
        m_second.reset();
        m_program.reset();
    }

    void init()
    {
        // Empties every table any test writes, including documents, payments and categories, so
        // rows from an earlier data row cannot change counts or messages.
        for (const char *table :
             {"dd_gysmcb", "dd_khmcb", "dd_rkhzb", "dd_rkmxb", "dd_ckhzb", "dd_ckmxb", "dd_hkb",
              "jf_qyb", "jf_qybgys", "dd_spmcb", "jf_qybsp"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // Fixes the operator code and clears the recorded boxes, queued answers, hooks, errors and
        // locate key left by the previous test.
        OperatorId = QStringLiteral("007");
        script().shown.clear();
        script().answers.clear();
        script().runModal = nullptr;
        script().onBox = nullptr;
        m_program->errors.clear();
        LocateKey.clear();
    }

    void cleanup()
    {
        // The windows are globals; deleting and nulling them lets the next test construct fresh
        // ones and leaves no dangling pointer.
        delete Formgysgl;
        Formgysgl = nullptr;
        delete Formkhgl;
        Formkhgl = nullptr;
        delete Formspgl;
        Formspgl = nullptr;
    }

    // A supplier goes with its opening document, in one step; one with documents or payments
    // of its own stays, and so does one the operator keeps. What another workstation does while
    // the question shows counts: a document or payment saved for the supplier keeps it, and so
    // does a change or a new supplier under its code.
    void deleteSupplier_data()
    {
        // dealing runs before the window opens; meanwhile runs from the second workstation while
        // the question shows; left is the expected number of suppliers, and also of opening
        // documents.
        QTest::addColumn<QString>("dealing");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("left");
        const QString question = QStringLiteral("您确定要删除你选择的这条记录吗？");
        const QString dealings = QStringLiteral("此供应商已有入库单或付款记录，不能删除！");
        const QString document =
            QStringLiteral("insert into dd_rkhzb(ddbh,khbh,je) values('RK1','G2',5)");
        const QString payment =
            QStringLiteral("insert into dd_hkb(zddh,khbh,bz,hkje) values('CW1','G2','应付款',5)");
        // Answering yes with no dealings removes G2 and its opening document, leaving G1: 1
        // supplier, 1 opening header and 1 detail.
        QTest::newRow("opening balance only")
            << "" << QStringList{} << int(Prompt::Yes) << QStringList{question} << 1;
        QTest::newRow("kept") << "" << QStringList{} << int(Prompt::No) << QStringList{question}
                              << 2;
        QTest::newRow("a stock-in document")
            << document << QStringList{} << int(Prompt::Yes) << QStringList{dealings} << 2;
        QTest::newRow("a payment")
            << payment << QStringList{} << int(Prompt::Yes) << QStringList{dealings} << 2;
        // Here the stock-in document appears only after the question, so the window asks first and
        // then still refuses with the dealings message.
        QTest::newRow("a stock-in document saved meanwhile")
            << "" << QStringList{document} << int(Prompt::Yes) << QStringList{question, dealings}
            << 2;
        QTest::newRow("a payment saved meanwhile") << "" << QStringList{payment} << int(Prompt::Yes)
                                                   << QStringList{question, dealings} << 2;
        // A change to the shown row made by another workstation makes the delete stop with the
        // stale-row message.
        QTest::newRow("changed meanwhile")
            << "" << QStringList{"update dd_gysmcb set lxdh = '9' where gysbh = 'G2'"}
            << int(Prompt::Yes) << QStringList{question, ShownRow::staleMessage()} << 2;
        QTest::newRow("deleted meanwhile, its code given to a new supplier")
            << ""
            << QStringList{"delete from dd_gysmcb where gysbh = 'G2'",
                           "insert into dd_gysmcb(gysbh,gysmc,lb) values('G2','丙','所有')"}
            << int(Prompt::Yes) << QStringList{question, ShownRow::staleMessage()} << 2;
    }

    void deleteSupplier()
    {
        QFETCH(QString, dealing);
        QFETCH(QStringList, meanwhile);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(int, left);
        const PartnerSide &side = PartnerSide::supplier();
        addPartners(side, {QStringLiteral("G1,甲"), QStringLiteral("G2,乙")});
        // Each supplier is opened in the opening-balance editor, given 100 in Edit11 and saved.
        // The counts below expect one opening header and one detail row with sfqc 'Y' per
        // remaining supplier.
        for (const char *code : {"G1", "G2"}) {
            TFormxzddgys editor(nullptr);
            Dataset row(dbhouse->adoconn, QStringLiteral("row"));
            row.setSql(QStringLiteral("select * from dd_gysmcb where gysbh = :c"));
            row.setParameter(QStringLiteral("c"), QString::fromLatin1(code));
            row.open();
            editor.prepareModify(row);
            editor.Edit11->setText(QStringLiteral("100"));
            editor.BitBtn1->click();
        }
        // Inserted before the window opens, so the window's first check already sees it; meanwhile
        // statements run only when the question box shows.
        if (!dealing.isEmpty())
            exec(dealing);
        Formgysgl = new TFormgysgl;
        // BitBtn2 deletes the window's current row, so G2 must be current in its dataset.
        QVERIFY(locateRow(dbhouse->qgyscx, QStringLiteral("gysbh"), QStringLiteral("G2")));
        // Drops the boxes raised by the opening-balance saves above, so only the delete's messages
        // are compared.
        script().shown.clear();
        script().answers = {answer};
        // Captures meanwhile by reference; it is cleared right after the click, before the locals
        // go out of scope.
        script().onBox = [&](const Prompt::Box &box) {
            if (box.kind == Prompt::Kind::Question)
                for (const QString &sql : std::as_const(meanwhile))
                    execSql(m_second->server(), sql);
        };
        Formgysgl->BitBtn2->click();
        script().onBox = nullptr;
        QCOMPARE(script().texts(), messages);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_gysmcb")), left);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb where sfqc = 'Y'")), left);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkmxb where sfqc = 'Y'")), left);
        // The window's own dataset must also show exactly the remaining suppliers.
        QCOMPARE(codes(dbhouse->qgyscx, QStringLiteral("gysbh")).size(), left);
        QVERIFY(m_program->errors.isEmpty());
    }

    // A category goes only while nothing is filed under it as it is deleted, in each of the
    // three trees: a goods or partner that another workstation saves into it, or into a
    // category below it, while the question shows keeps it; one saved after the delete, from
    // an editor opened before, is refused and stores nothing.
    void deleteCategoryMeetsASave_data()
    {
        // tree is 0 for goods, 1 for suppliers and 2 for customers. into names the category the
        // second workstation saves into, and whileAsked says whether it saves during the question
        // or after the delete.
        QTest::addColumn<int>("tree"); // goods, suppliers, customers
        QTest::addColumn<QString>("into");
        QTest::addColumn<bool>("whileAsked");
        QTest::newRow("goods saved while asked") << 0 << "华北" << true;
        QTest::newRow("goods saved below after the delete") << 0 << "北京" << false;
        QTest::newRow("supplier saved below while asked") << 1 << "北京" << true;
        QTest::newRow("supplier saved after the delete") << 1 << "华北" << false;
        QTest::newRow("customer saved below while asked") << 2 << "北京" << true;
        QTest::newRow("customer saved after the delete") << 2 << "华北" << false;
    }

    void deleteCategoryMeetsASave()
    {
        QFETCH(int, tree);
        QFETCH(QString, into);
        QFETCH(bool, whileAsked);
        const bool goods = tree == 0;
        const PartnerSide &side = sideOf(tree == 2);
        const QString categories = goods ? CategoryTable::Goods : side.categoryTable;
        const QString rows = goods ? QStringLiteral("dd_spmcb") : side.account.partnerTable;
        // Category 1 sits under the root (PID 0) and category 2 sits under category 1.
        exec(QStringLiteral("insert into ") + categories +
             QStringLiteral(" (ID, PID, Caption2) values (1, 0, '华北')"));
        exec(QStringLiteral("insert into ") + categories +
             QStringLiteral(" (ID, PID, Caption2) values (2, 1, '北京')"));
        // The editor is given both the chosen node and its parent: 华北 under root 0 named 所有, or 北京
        // under 1.
        const CategoryChoice choice = into == QStringLiteral("华北")
                                          ? CategoryChoice{{1, into}, {0, QStringLiteral("所有")}}
                                          : CategoryChoice{{2, into}, {1, QStringLiteral("华北")}};
        // Assigned through the global pointer, so cleanup deletes it whichever tree is used.
        CategoryListForm *window = nullptr;
        if (goods)
            window = Formspgl = new TFormspgl;
        else if (side.isCustomer())
            window = Formkhgl = new TFormkhgl;
        else
            window = Formgysgl = new TFormgysgl;
        // Selects 华北, the category N2 then deletes.
        clickCategory(window, QStringLiteral("华北"));

        // Holds the editor beyond the act lambda, so it can be saved later, during or after the
        // delete.
        std::unique_ptr<QDialog> editor;
        QPushButton *saveButton = nullptr;
        // The editor is built and filled on the second workstation before the delete starts, so
        // its category choice refers to rows that still exist.
        m_second->act([&] {
            if (goods) {
                auto e = std::make_unique<TFormxzsp>(nullptr);
                e->iniClick();
                e->prepareNew(choice.node.Caption, QString::number(choice.node.ID),
                              choice.parent.Caption, QString::number(choice.parent.ID));
                e->Edit1->setText(QStringLiteral("N9"));
                e->Edit2->setText(QStringLiteral("新纸"));
                e->ComboBox4->setCurrentIndex(1);
                saveButton = e->BitBtn1;
                editor = std::move(e);
            } else {
                auto e = std::make_unique<PartnerEditor>(side, nullptr);
                e->prepareNew(choice);
                e->Edit1->setText(QStringLiteral("S9"));
                e->Edit2->setText(QStringLiteral("新单位"));
                saveButton = e->BitBtn1;
                editor = std::move(e);
            }
        });
        const auto save = [&] { m_second->act([&] { saveButton->click(); }); };
        script().shown.clear();
        script().answers = {Prompt::Yes};
        if (whileAsked)
            script().onBox = [&](const Prompt::Box &box) {
                if (box.kind == Prompt::Kind::Question)
                    save();
            };
        // With whileAsked the save runs while the question shows, so the delete finds the category
        // filled: both categories and one row stay. Otherwise the delete removes 华北 and 北京 below
        // it, and the later save is refused: 0 categories, 0 rows.
        window->pane()->N2->trigger();
        script().onBox = nullptr;
        if (!whileAsked)
            save();

        const QString question = QStringLiteral("你确认要删除\"华北\"吗?");
        QCOMPARE(script().texts(),
                 whileAsked ? (QStringList{question, QStringLiteral("新增成功！"),
                                           TTreeUtils::filledMessage()})
                            : (QStringList{question, CategoryAncestry::goneMessage(into)}));
        QCOMPARE(count(QStringLiteral("select count(*) from ") + categories), whileAsked ? 2 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from ") + rows), whileAsked ? 1 : 0);
        QVERIFY(m_program->errors.isEmpty());
    }

    // "新增" needs a category chosen in the tree first, in lists and pickers alike.
    void newNeedsCategory_data()
    {
        QTest::addColumn<int>("customer");
        QTest::addColumn<bool>("picker");
        QTest::newRow("supplier list") << 0 << false;
        QTest::newRow("customer list") << 1 << false;
        QTest::newRow("supplier picker") << 0 << true;
        QTest::newRow("customer picker") << 1 << true;
    }

    void newNeedsCategory()
    {
        QFETCH(int, customer);
        QFETCH(bool, picker);
        const PartnerSide &side = sideOf(customer);
        exec(QStringLiteral("insert into ") + side.categoryTable +
             QStringLiteral(" (ID, PID, Caption2) values (1, 0, '华北')"));
        int shown = 0;
        // Counts partner-editor showings and returns 0, so the editor closes without saving.
        script().runModal = [&shown](QDialog *d) {
            shown += qobject_cast<PartnerEditor *>(d) != nullptr;
            return 0;
        };
        std::unique_ptr<PartnerPicker> p;
        if (picker) {
            // The picker's offer is set before it is constructed. BitBtn4 is shown explicitly
            // before it is clicked.
            PartnerPicker::offerAll(side, false);
            p = std::make_unique<PartnerPicker>(side, nullptr);
            p->show();
            p->BitBtn4->show();
            // The first click comes before any category is chosen and must give only the
            // noCategory message. The second click, after a category, must open the editor exactly
            // once.
            p->BitBtn4->click();
            clickCategory(p.get(), QStringLiteral("华北"));
            p->BitBtn4->click();
        } else if (customer) {
            Formkhgl = new TFormkhgl;
            Formkhgl->BitBtn9->click();
            clickCategory(Formkhgl, QStringLiteral("华北"));
            Formkhgl->BitBtn9->click();
        } else {
            Formgysgl = new TFormgysgl;
            Formgysgl->BitBtn9->click();
            clickCategory(Formgysgl, QStringLiteral("华北"));
            Formgysgl->BitBtn9->click();
        }
        QCOMPARE(script().texts(), QStringList{side.noCategory});
        QCOMPARE(shown, 1);
    }

    // "修改" changes the clicked customer and the refreshed list stays on it.
    void modifyStaysOnTheRow()
    {
        const PartnerSide &side = PartnerSide::customer();
        addPartners(side,
                    {QStringLiteral("K1,甲"), QStringLiteral("K2,乙"), QStringLiteral("K3,丙")});
        Formkhgl = new TFormkhgl;
        Dataset *rows = dbhouse->qkhcx;
        QVERIFY(locateRow(rows, QStringLiteral("khbh"), QStringLiteral("K2")));
        // Simulates the grid click, so the window takes K2 as the row to edit.
        Formkhgl->dbgrid3CellClick();
        // Edit4 sets the address; afterwards the refreshed dataset must still be on K2 and show
        // the new khdz.
        answerEditor([](PartnerEditor &e) { e.Edit4->setText(QStringLiteral("天津")); });
        Formkhgl->BitBtn1->click();
        QCOMPARE(rows->field(QStringLiteral("khbh")).asString(), QStringLiteral("K2"));
        QCOMPARE(rows->field(QStringLiteral("khdz")).asString(), QStringLiteral("天津"));
        QCOMPARE(script().lastText(), QStringLiteral("修改成功！"));
    }

    // The customer list's search: the code begins with the text, the name or initials hold
    // it; ordered by code.
    void customerListSearch()
    {
        const PartnerSide &side = PartnerSide::customer();
        // Searching 王 matches K1 and A4 by name and 王2 by its code's start, but not K3. By code
        // the order is A4, K1, 王2.
        addPartners(side, {QStringLiteral("K1,老王印刷"), QStringLiteral("王2,李记"),
                           QStringLiteral("K3,张三"), QStringLiteral("A4,王五")});
        Formkhgl = new TFormkhgl;
        // The search prompt is given the text and answered yes directly, without clicking its
        // button.
        script().runModal = [](QDialog *d) {
            auto *prompt = qobject_cast<TFormspcxts *>(d);
            if (!prompt)
                return 0;
            prompt->Edit1->setText(QStringLiteral("王"));
            return int(Prompt::Yes);
        };
        Formkhgl->BitBtn6->click();
        QCOMPARE(codes(dbhouse->qkhcx, QStringLiteral("khbh")), QStringList({"A4", "K1", "王2"}));
    }

    // Points are stored when they are a number; otherwise the operator is told and nothing
    // changes.
    void points_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        // Every customer starts with 35 points. A non-number or a cancelled dialog leaves 35; only
        // "120" confirmed is stored.
        QTest::newRow("120") << "120" << int(Prompt::Yes) << "120" << QStringList();
        QTest::newRow("not a number")
            << "12a" << int(Prompt::Yes) << "35" << QStringList{"当前积分必须是数字！"};
        QTest::newRow("cancelled") << "120" << int(Prompt::No) << "35" << QStringList();
    }

    void points()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        addPartners(PartnerSide::customer(), {QStringLiteral("K1,甲"), QStringLiteral("K2,乙")});
        exec(QStringLiteral("update dd_khmcb set jf = 35"));
        Formkhgl = new TFormkhgl;
        Dataset *rows = dbhouse->qkhcx;
        QVERIFY(locateRow(rows, QStringLiteral("khbh"), QStringLiteral("K2")));
        Formkhgl->dbgrid3CellClick();
        QString shownPoints;
        script().runModal = [&](QDialog *d) {
            auto *dialog = qobject_cast<TFormxgqcjf *>(d);
            if (!dialog)
                return 0;
            // Records what the dialog shows: code and current points, expected as K2|35.
            shownPoints = dialog->Edit1->text() + QLatin1Char('|') + dialog->Edit3->text();
            dialog->Edit3->setText(typed);
            return answer;
        };
        Formkhgl->N9->trigger();
        QCOMPARE(shownPoints, QStringLiteral("K2|35"));
        QCOMPARE(script().texts(), messages);
        // The stored double is formatted as text, so 120.0 compares as "120".
        QCOMPARE(
            ValueText::number(
                m_program->serverValue(QStringLiteral("select jf from dd_khmcb where khbh='K2'"))
                    .toDouble()),
            stored);
        // Whatever the outcome, the list stays on K2.
        QCOMPARE(rows->field(QStringLiteral("khbh")).asString(), QStringLiteral("K2"));
    }

    // More of the customer list's "查询": any case, initials, and an empty text for everyone.
    void customerListSearchTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The code match ignores case and must be a prefix: p001 finds P001 and P0011, while 001
        // inside a code finds nothing.
        QTest::newRow("code") << "p001" << QStringList({"P001", "P0011"});
        QTest::newRow("code inside is no match") << "001" << QStringList();
        QTest::newRow("initials") << "wy" << QStringList{"B7"};
        // An empty text lists every customer, ordered by code.
        QTest::newRow("everyone") << "" << QStringList({"B7", "P001", "P0011"});
    }

    void customerListSearchTexts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        addPartners(PartnerSide::customer(),
                    {QStringLiteral("P001,Alpha甲"), QStringLiteral("B7,王一"),
                     QStringLiteral("P0011,Able")});
        Formkhgl = new TFormkhgl;
        // Unlike customerListSearch, this clicks the prompt's BitBtn1 and returns the dialog's own
        // result.
        script().runModal = [text](QDialog *d) {
            auto *prompt = qobject_cast<TFormspcxts *>(d);
            if (!prompt)
                return 0;
            prompt->Edit1->setText(text);
            prompt->BitBtn1->click();
            return prompt->result();
        };
        Formkhgl->BitBtn6->click();
        // Reads the window's dataset() rather than the shared query.
        QCOMPARE(codes(Formkhgl->dataset(), QStringLiteral("khbh")), expected);
    }

    // The pickers' search: code, name or initials (customers also phone) begin with the text,
    // whatever its case; by name, with the debt, which counts the opening balance once.
    void pickerSearch_data()
    {
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Pickers order by name, so Able (P0011) comes before Alpha甲 (P001) and 王一 (B7).
        QTest::newRow("supplier code") << 0 << "p001" << QStringList({"P0011", "P001"});
        QTest::newRow("supplier initials") << 0 << "WY" << QStringList{"B7"};
        QTest::newRow("supplier phone not searched") << 0 << "138" << QStringList();
        // Both 138 phones match (P001, B7) but 139 does not; for suppliers the phone is not
        // searched at all.
        QTest::newRow("customer phone") << 1 << "138" << QStringList({"P001", "B7"});
        QTest::newRow("customer name") << 1 << "王" << QStringList{"B7"};
        QTest::newRow("everyone") << 1 << "" << QStringList({"P0011", "P001", "B7"});
    }

    void pickerSearch()
    {
        QFETCH(int, customer);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const PartnerSide &side = sideOf(customer);
        // Latin names sort alike in every collation, before the Chinese one.
        addPartners(side, {QStringLiteral("P001,Alpha甲,13800001111"),
                           QStringLiteral("B7,王一,13812345678"),
                           QStringLiteral("P0011,Able,13900000000")});
        // Opening 100, total 30, paid 10: the first row's debt must be 100 + 30 - 10 = 120, with
        // the opening balance counted once.
        exec(QStringLiteral("update ") + side.account.partnerTable +
             QStringLiteral(" set qcqkje = 100, ") + side.account.totalColumn +
             QStringLiteral(" = 30, ") + side.account.paidColumn + QStringLiteral(" = 10"));
        PartnerPicker::offerAll(side, false);
        PartnerPicker picker(side, nullptr);
        picker.show();
        picker.Edit1->setText(text);
        picker.BitBtn3->click();
        // The picker fills the shared query for either side.
        Dataset *rows = dbhouse->qkhcx;
        QCOMPARE(codes(rows, side.account.partnerKey), expected);
        if (!expected.isEmpty()) {
            rows->first();
            QCOMPARE(rows->field(QStringLiteral("ljqkje")).asFloat(), 120.0);
        }
    }

    // "修改" and "保存" without a change keep the customer's opening balance, its document and
    // points; the picker's rows are read again with the statement they had.
    void pickerModifyKeepsTheCustomer()
    {
        const PartnerSide &side = PartnerSide::customer();
        addPartners(side, {QStringLiteral("K1,甲"), QStringLiteral("K2,乙")});
        // The first pass sets K2's opening balance to 500 through the picker's modify button.
        answerEditor([](PartnerEditor &e) { e.Edit11->setText(QStringLiteral("500")); });
        PartnerPicker::offerMatching(side, QStringLiteral("K"), true);
        {
            TFormdckhqmv picker(nullptr);
            // While it lives, the picker is also the global Formdckhqmv, and it clears the global
            // when destroyed.
            QCOMPARE(Formdckhqmv, &picker);
            picker.show();
            // In this mode BitBtn4 to BitBtn6 are hidden, yet clicking BitBtn5 still opens the
            // editor for the current row.
            QVERIFY(!picker.BitBtn4->isVisible() && !picker.BitBtn5->isVisible() &&
                    !picker.BitBtn6->isVisible());
            QVERIFY(locateRow(dbhouse->qkhcx, QStringLiteral("khbh"), QStringLiteral("K2")));
            picker.BitBtn5->click();
        }
        QVERIFY(!Formdckhqmv);
        // Points and the opening document's date are changed outside the editor, so a save that
        // rewrote them would show.
        exec(QStringLiteral("update dd_khmcb set jf = 35"));
        exec(QStringLiteral("update dd_ckhzb set drq = '2020-01-31'"));
        const QString sql = dbhouse->qkhcx->sql();
        // The second pass saves with no change. The query must keep its statement, opening balance
        // 500, 35 points and debt 500, and the one opening document must keep its earlier date.
        answerEditor([](PartnerEditor &) {});
        TFormdckhqmv picker(nullptr);
        picker.show();
        QVERIFY(locateRow(dbhouse->qkhcx, QStringLiteral("khbh"), QStringLiteral("K2")));
        picker.BitBtn5->click();
        QCOMPARE(dbhouse->qkhcx->sql(), sql);
        QCOMPARE(dbhouse->qkhcx->field(QStringLiteral("qcqkje")).asFloat(), 500.0);
        QCOMPARE(dbhouse->qkhcx->field(QStringLiteral("jf")).asFloat(), 35.0);
        QCOMPARE(dbhouse->qkhcx->field(QStringLiteral("ljqkje")).asFloat(), 500.0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_ckhzb where sfqc = 'Y' and "
                                      "drq < '2021-01-01'")),
                 1);
    }
};

// Generates main, which runs every private slot in turn; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPartnerWindows)
#include "tst_partnerwindows.moc"
