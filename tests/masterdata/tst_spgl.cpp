/*
 * Exercises the goods management window TFormspgl against a ProgramFixture database that init
 * seeds with the category tree and four goods. The tests cover the tree filter, the search prompt,
 * bulk deletion of the listed goods, deleting, adding and renaming categories, and opening the
 * goods editor for new or modify. The window lives in the global Formspgl; it is created after
 * seeding and deleted in cleanup before the fixture. Tests read what is listed by walking
 * dbhouse->qspcx. Modal dialogs are answered through the fixture script's runModal, and
 * confirmation boxes through its answers queue.
 */
#include "goodsdata.h"

#include "core/dbware.h"
#include "masterdata/categorydialogs.h"
#include "masterdata/categorypane.h"
#include "masterdata/spcxts.h"
#include "masterdata/spgl.h"
#include "masterdata/xzsp.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/ui/guard.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace GoodsData;

class TestSpgl : public QObject
{
    Q_OBJECT

private:
    // Recreated in init so every test starts from the same seeded rows.
    std::unique_ptr<ProgramFixture> m_program;
    Prompt::Script &script() { return m_program->script; }
    // Takes the single value a query returns as an int, used both for counts and for single
    // columns.
    int count(const QString &sql) { return m_program->serverValue(sql).toInt(); }

    // Walks the shared dataset from first to eof, so it moves that dataset's current row as a side
    // effect.
    QStringList listed()
    {
        Dataset *q = dbhouse->qspcx;
        QStringList codes;
        for (q->first(); !q->eof(); q->next())
            codes << q->field(QStringLiteral("spbh")).asString();
        return codes;
    }

    // The search prompt answered with the text.
    void search(const QString &text)
    {
        // Replaces the search prompt's exec: fills Edit1, presses BitBtn1 and returns whatever
        // result the prompt set.
        script().runModal = [text](QDialog *d) {
            auto *prompt = qobject_cast<TFormspcxts *>(d);
            prompt->Edit1->setText(text);
            prompt->BitBtn1->click();
            return d->result();
        };
        // BitBtn8 opens the search prompt, which runModal then answers.
        Formspgl->BitBtn8->click();
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        showErrors();
        storeCategories(*m_program);
        // Arguments are code, name, kind, category and parent IDs, model and pinyin initials. A100
        // sits in 铜版纸 (2) under 纸张 (1), B200 and a150 in 纸张, and C300 in 油墨 (3), which the
        // category tests below rely on.
        storeGoods(*m_program, QStringLiteral("A100"), QStringLiteral("铜版纸157克"),
                   QStringLiteral("物料"), 2, 1, QStringLiteral("787*1092"), QStringLiteral("tbz"));
        storeGoods(*m_program, QStringLiteral("B200"), QStringLiteral("画册"),
                   QStringLiteral("产品"), 1, 0, QStringLiteral("A1版"), QStringLiteral("hc"));
        storeGoods(*m_program, QStringLiteral("C300"), QStringLiteral("黑墨"),
                   QStringLiteral("物料"), 3, 0, QString(), QStringLiteral("hm"));
        storeGoods(*m_program, QStringLiteral("a150"), QStringLiteral("50%含棉纸'特"),
                   QStringLiteral("物料"), 1, 0, QString(), QStringLiteral("hmz"));
        // Built only after seeding so its first list holds all four goods; waitForTree waits until
        // the category tree is loaded.
        Formspgl = new TFormspgl;
        QVERIFY(waitForTree(*Formspgl->pane()));
    }

    void cleanup()
    {
        // The window goes before the fixture because it still uses the fixture's database.
        delete Formspgl;
        Guard::setHandler(nullptr);
        m_program.reset();
    }

    // Every row in entry order at first and for the root; a category lists its whole subtree,
    // of both kinds.
    void categoryFilter()
    {
        QCOMPARE(Formspgl->windowTitle(), QStringLiteral("物料/商品管理"));
        const QStringList all{"A100", "B200", "C300", "a150"};
        QCOMPARE(listed(), all);
        clickNode(*Formspgl->pane(), QStringLiteral("纸张"));
        // 纸张 lists its whole subtree: A100 from the child 铜版纸 plus B200 and a150 filed directly
        // under it, in entry order.
        QCOMPARE(listed(), (QStringList{"A100", "B200", "a150"}));
        QCOMPARE(Formspgl->pane()->lblNodeIndex->text(), QStringLiteral("1"));
        QCOMPARE(Formspgl->pane()->lblParentIndex->text(), QStringLiteral("0"));
        clickNode(*Formspgl->pane(), QStringLiteral("铜版纸"));
        QCOMPARE(listed(), QStringList{"A100"});
        QCOMPARE(Formspgl->pane()->lblParentCaption->text(), QStringLiteral("纸张"));
        // The root lists everything again.
        clickNode(*Formspgl->pane(), QStringLiteral("所有"));
        QCOMPARE(listed(), all);
    }

    void searches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // The code matches as a prefix ignoring case (A100, a150), and B200 matches through its
        // model "A1版". Search results come in code order ignoring case, unlike the entry order of
        // the tree filter.
        QTest::newRow("code prefix or model, any case")
            << "a1" << QStringList{"A100", "a150", "B200"};
        // Codes match only at the start, so a string inside a code finds nothing.
        QTest::newRow("code inside is no match") << "100" << QStringList{};
        QTest::newRow("name") << "铜版" << QStringList{"A100"};
        QTest::newRow("model") << "a1版" << QStringList{"B200"};
        // Pinyin initials match ignoring case, so "HM" matches both hm and hmz.
        QTest::newRow("pinyin") << "HM" << QStringList{"a150", "C300"};
        // A quote in the search text must not break the query.
        QTest::newRow("quote") << "纸'特" << QStringList{"a150"};
        // A percent sign in the text matches any run of characters, so "50%棉" finds "50%含棉纸'特".
        QTest::newRow("percent is a wildcard") << "50%棉" << QStringList{"a150"};
        QTest::newRow("empty lists all") << "" << QStringList{"A100", "a150", "B200", "C300"};
    }

    void searches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        search(text);
        QCOMPARE(listed(), codes);
    }

    // "全部删除" takes the listed goods with their stock rows and pictures, nothing else.
    void deleteListed()
    {
        // Stock rows for A100 and C300 and a picture row for A100, so the delete can be seen
        // taking only what belongs to the listed goods.
        m_program->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values('A100',5)"));
        m_program->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values('C300',5)"));
        m_program->serverExec(QStringLiteral("insert into dd_sptpb(spbh) values('A100')"));
        search(QStringLiteral("A10"));
        // The queued No answers the first confirmation. The second click finds the queue empty,
        // and the counts below show that delete went ahead.
        script().answers = {Prompt::No};
        Formspgl->BitBtn6->click();
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 4);
        Formspgl->BitBtn6->click();
        QCOMPARE(script().texts(), QStringList(2, QStringLiteral("您确定要删除全部商品记录吗？")));
        QVERIFY(script().shown.first().kind == Prompt::Kind::RiskyQuestion);
        QCOMPARE(listed(), QStringList{});
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 3);
        // C300 was not listed, so its stock row is the only one left.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_sptpb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='C300'")), 1);
    }

    // A goods deleted elsewhere since the list read it, its code given to a new goods with
    // stock: nothing is deleted, neither the new goods' stock nor the other goods listed.
    void deleteListedKeepsEveryGoodsWhenOneWasReplaced()
    {
        search(QStringLiteral("a1"));
        QCOMPARE(listed(), (QStringList{"A100", "a150", "B200"}));
        // Another session replaces A100 between the search and the delete: the old row goes and a
        // new A100 with stock 7 takes its code.
        m_program->serverExec(QStringLiteral("delete from dd_spmcb where spbh='A100'"));
        storeGoods(*m_program, QStringLiteral("A100"), QStringLiteral("新纸"),
                   QStringLiteral("物料"), 2, 1);
        m_program->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values('A100',7)"));
        script().answers = {Prompt::Yes};
        Formspgl->BitBtn6->click();
        // The stale row is noticed after confirmation and nothing at all is deleted, so a150 and
        // B200 survive too and the list is unchanged.
        QCOMPARE(script().texts(), (QStringList{QStringLiteral("您确定要删除全部商品记录吗？"),
                                                ShownRow::staleMessage()}));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 4);
        QCOMPARE(count(QStringLiteral("select kcsl from dd_kcb where spbh='A100'")), 7);
        QCOMPARE(listed(), (QStringList{"A100", "a150", "B200"}));
    }

    // A search longer than a page is listed, and deleted, whole.
    void longSearchDeletedWhole()
    {
        // 130 extra goods, enough that the search result spans more than one page of the list.
        constexpr int Rows = 130;
        for (int i = 0; i < Rows; ++i)
            storeGoods(*m_program, QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')),
                       QStringLiteral("纸"), QStringLiteral("物料"), 2, 1);
        search(QStringLiteral("Q"));
        QCOMPARE(listed().size(), Rows);
        search(QStringLiteral("Q"));
        script().answers = {Prompt::Yes};
        Formspgl->BitBtn6->click();
        // Only the four seeded goods remain, so every one of the 130 was deleted and not just the
        // first page.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 4);
    }

    void deleteCategory()
    {
        clickNode(*Formspgl->pane(), QStringLiteral("纸张"));
        // 纸张 still holds goods, so N2 refuses before asking anything.
        Formspgl->pane()->N2->trigger();
        QCOMPARE(script().lastText(), QStringLiteral("此类别下面还有记录，不能删除！"));
        // Emptying category 3 lets 油墨 be deleted.
        m_program->serverExec(QStringLiteral("delete from dd_spmcb where jiid = 3"));
        clickNode(*Formspgl->pane(), QStringLiteral("油墨"));
        // The first trigger gets No and keeps the row; the second gets Yes and deletes it, and its
        // node leaves the tree.
        script().answers = {Prompt::No, Prompt::Yes};
        Formspgl->pane()->N2->trigger();
        QCOMPARE(script().shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(script().lastText(), QStringLiteral("你确认要删除\"油墨\"吗?"));
        QCOMPARE(count(QStringLiteral("select count(*) from jf_qybsp where ID = 3")), 1);
        Formspgl->pane()->N2->trigger();
        QCOMPARE(count(QStringLiteral("select count(*) from jf_qybsp where ID = 3")), 0);
        QVERIFY(!node(*Formspgl->pane(), QStringLiteral("油墨")));
    }

    // The category shown was deleted elsewhere and its ID given to a new one: that one stays,
    // and the tree shows it.
    void deleteCategoryWhoseIdWasTaken()
    {
        m_program->serverExec(QStringLiteral("delete from dd_spmcb where jiid = 3"));
        clickNode(*Formspgl->pane(), QStringLiteral("油墨"));
        // ID 3 is deleted and reused by another category while the tree still shows 油墨.
        m_program->serverExec(QStringLiteral("delete from jf_qybsp where ID = 3"));
        m_program->serverExec(
            QStringLiteral("insert into jf_qybsp(ID,PID,Caption2) values(3,1,'胶版纸')"));
        script().answers = {Prompt::Yes};
        Formspgl->pane()->N2->trigger();
        // The delete sees that the row differs from the one shown, reports it as stale and keeps
        // the new category.
        QCOMPARE(script().lastText(), ShownRow::staleMessage());
        QCOMPARE(count(QStringLiteral("select count(*) from jf_qybsp where ID = 3")), 1);
        // QTRY_VERIFY waits until the reloaded tree shows the new caption.
        QTRY_VERIFY(node(*Formspgl->pane(), QStringLiteral("胶版纸")));
        QVERIFY(!node(*Formspgl->pane(), QStringLiteral("油墨")));
    }

    // A category is added under the node chosen, renamed with a quote in its name; what is
    // added to it next is filed under the new name.
    void addAndRenameCategory()
    {
        clickNode(*Formspgl->pane(), QStringLiteral("铜版纸"));
        // Returning 7 when the dialog shows the wrong node or parent means nothing is added, so
        // the count below fails. Returning 6 accepts the new name.
        script().runModal = [](QDialog *d) {
            auto *dialog = qobject_cast<TFormxzqy *>(d);
            if (dialog->lblNodeCaption->text() != QStringLiteral("铜版纸") ||
                dialog->lblParentCaption->text() != QStringLiteral("纸张"))
                return 7;
            dialog->Edit1->setText(QStringLiteral("双面"));
            return 6;
        };
        Formspgl->pane()->N5->trigger();
        // The new category gets PID 2, the ID of the node chosen.
        QCOMPARE(count(QStringLiteral("select count(*) from jf_qybsp where PID = 2 and "
                                      "Caption2 = '双面'")),
                 1);
        clickNode(*Formspgl->pane(), QStringLiteral("双面"));
        script().runModal = [](QDialog *d) {
            // Renaming through TFormxgt with a quote; the doubled quote in the check below is SQL
            // escaping, so the stored caption is 双面'铜版.
            qobject_cast<TFormxgt *>(d)->Edit1->setText(QStringLiteral("双面'铜版"));
            return 6;
        };
        Formspgl->pane()->N7->trigger();
        QCOMPARE(count(QStringLiteral("select count(*) from jf_qybsp where Caption2 = "
                                      "'双面''铜版'")),
                 1);
        QVERIFY(node(*Formspgl->pane(), QStringLiteral("双面'铜版")));
        QCOMPARE(Formspgl->pane()->lblNodeCaption->text(), QStringLiteral("双面'铜版"));
    }

    // "新增" needs a category; the root is one.
    void newGoodsNeedsACategory()
    {
        // With no node chosen, 新增 only shows the prompt.
        Formspgl->BitBtn9->click();
        QCOMPARE(script().lastText(),
                 QStringLiteral("请先选择一个类别(到本窗体左边的树形列表中选择 )"));
        clickNode(*Formspgl->pane(), QStringLiteral("所有"));
        // Under the root, the new goods is filed with category 所有 and zero category and ancestor
        // IDs.
        script().runModal = [](QDialog *d) {
            auto *editor = qobject_cast<TFormxzsp *>(d);
            editor->Edit1->setText(QStringLiteral("N1"));
            editor->Edit2->setText(QStringLiteral("新纸"));
            editor->ComboBox4->setCurrentIndex(1);
            editor->BitBtn1->click();
            return 0;
        };
        Formspgl->BitBtn9->click();
        QCOMPARE(script().lastText(), QStringLiteral("新增成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb where spbh = 'N1' and "
                                      "lb = '所有' and jiid = 0 and fid = 0 and fid8 = 0")),
                 1);
        // The editor refreshes the window's list after saving, so N1 is listed without another
        // search.
        QVERIFY(listed().contains(QStringLiteral("N1"))); // the editor refreshed the list
    }

    // "修改" opens the current row; afterwards the list is back on the row clicked last.
    void modifyReturnsToTheClickedRow()
    {
        LocateKey = QStringLiteral("c3");
        // Returning 7 (no save) unless the editor opened on C300 with a read-only code and kind
        // 物料.
        script().runModal = [](QDialog *d) {
            auto *editor = qobject_cast<TFormxzsp *>(d);
            if (editor->Edit1->text() != QStringLiteral("C300") || !editor->Edit1->isReadOnly() ||
                editor->ComboBox4->currentText() != QStringLiteral("物料"))
                return 7;
            editor->Edit2->setText(QStringLiteral("黑墨2"));
            editor->BitBtn1->click();
            return 0;
        };
        dbhouse->qspcx->locate(QStringLiteral("spbh"), QStringLiteral("C300"));
        Formspgl->BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("修改成功！"));
        // After the editor closes, the list's current row is C300 with the new name.
        QCOMPARE(dbhouse->qspcx->field(QStringLiteral("spbh")).asString(), QStringLiteral("C300"));
        QCOMPARE(dbhouse->qspcx->field(QStringLiteral("spmc")).asString(), QStringLiteral("黑墨2"));
    }
};

QTEST_MAIN(TestSpgl)
#include "tst_spgl.moc"
