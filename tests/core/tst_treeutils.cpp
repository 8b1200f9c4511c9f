/*
 * Tests TTreeUtils and TTreeFill, which show a category table (columns ID, PID, Caption2) as a
 * QTreeWidget under one root node with ID 0, and CategoryAncestry, which derives the fid chain
 * that goods rows store for their category. Filling is asynchronous: FillTree returns before the
 * nodes arrive, so the tests wait for items to appear. Edits go through AddNode, AddChildNode,
 * RenameNode and DeleteNode. The tests then compare the stored rows, read back through rows(),
 * with a text rendering of the view made by shape(). Exceptions that reach Guard are collected in
 * m_errors, and messages shown to the user are recorded in the program fixture's script.
 */
#include "core/dbware.h"
#include "core/treeutils.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/ui/guard.h"
#include "tests/support/programfixture.h"

#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Caption of the root node; given to every TTreeUtils and TTreeFill, and returned as the caption
// of a null node.
const QString Root = QStringLiteral("所有");

// The view as text: caption#ID, children in brackets, in the view's order.
QString shape(const QTreeWidgetItem *node)
{
    // TreeNode::data reads the ID and caption kept on the item; when that caption differs from the
    // shown text, it is appended in "<data caption …>" so a test catches the two drifting apart. A
    // root with two leaves renders as "所有#0(甲#1,乙#2)".
    const TNodeData data = TreeNode::data(node);
    QString text = node->text(0) + QLatin1Char('#') + QString::number(data.ID);
    if (data.Caption != node->text(0))
        text += QStringLiteral("<data caption ") + data.Caption + QLatin1Char('>');
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << shape(node->child(i));
    if (!children.isEmpty())
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    return text;
}

// Top-level items are joined by ';'; every expected string here has exactly one, the root.
QString shape(const QTreeWidget &tree)
{
    QStringList roots;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        roots << shape(tree.topLevelItem(i));
    return roots.join(QLatin1Char(';'));
}

// Exact, recursive match at every level; the first hit is returned, so captions looked up this way
// must be unique in the view. Returns nullptr when nothing matches.
QTreeWidgetItem *find(QTreeWidget &tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found =
        tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestTreeUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One program fixture serves the whole test case; Guard's handler stores the text of each
        // exception that reaches it, so tests can count reported failures.
        m_program = std::make_unique<ProgramFixture>();
        Guard::setHandler(
            [this](const std::exception &error) { m_errors << QString::fromUtf8(error.what()); });
    }

    void cleanupTestCase()
    {
        // The handler is cleared before the fixture goes, since its lambda captures this.
        Guard::setHandler(nullptr);
        m_program.reset();
    }

    void init()
    {
        // Drops the unique caption index that refusedStatementReported creates, so it does not
        // carry over into later tests; then removes all category and goods rows.
        m_program->serverExec(QStringLiteral("drop index if exists jf_qyb_caption"));
        for (const char *table : {"jf_qyb", "jf_qybgys", "jf_qybsp", "dd_spmcb"})
            m_program->serverExec(QStringLiteral("delete from ") + QLatin1String(table));
        // Forgets recorded prompts, so script.texts() holds only this test's messages.
        m_program->script.shown.clear();
        m_errors.clear();
    }

    void cleanup()
    {
        // The utils go before the tree they point at.
        m_utils.reset();
        m_tree.reset();
    }

    void fill_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        // Even an empty table shows the root node.
        QTest::newRow("empty table") << QStringList() << "所有#0";
        // Rows are "ID,PID,caption". At each level children follow ID order, and a subtree is
        // complete before the next sibling starts: 乙 (ID 1) with its descendants precedes 甲 (ID
        // 2).
        QTest::newRow("depth first, in ID order")
            << QStringList{"1,0,乙", "2,0,甲", "3,1,乙一", "4,3,乙一一", "5,2,甲一"}
            << "所有#0(乙#1(乙一#3(乙一一#4)),甲#2(甲一#5))";
        // ID 0 is the root itself and is not shown again; 孤's parent 99 does not exist, and 自己 is
        // its own parent, so neither is reached from the root.
        QTest::newRow("rows the root does not reach left out")
            << QStringList{"0,0,零", "1,0,甲", "2,99,孤", "3,3,自己"} << "所有#0(甲#1)";
    }

    void fill()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        for (const QString &row : rows) {
            const QStringList f = row.split(QLatin1Char(','));
            storeCategory(CategoryTable::Customers, f.at(0).toInt(), f.at(1).toInt(), f.at(2));
        }
        bind(CategoryTable::Customers);
        QVERIFY(fillTree());
        QCOMPARE(shape(*m_tree), expected);
        // Opening the root shows the whole tree already expanded.
        const QTreeWidgetItem *root = m_tree->topLevelItem(0);
        // The fill leaves the root collapsed, while every inner node below it is expanded.
        QVERIFY(!root->isExpanded());
        for (QTreeWidgetItemIterator it(m_tree.get()); *it; ++it)
            QVERIFY(*it == root || (*it)->childCount() == 0 || (*it)->isExpanded());
    }

    // Adding, renaming and deleting change the table and the view alike, in every category
    // table; a caption is stored as typed, quotes and all.
    void editBranch_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("customers") << CategoryTable::Customers;
        QTest::newRow("suppliers") << CategoryTable::Suppliers;
        QTest::newRow("goods") << CategoryTable::Goods;
    }

    void editBranch()
    {
        QFETCH(QString, table);
        bind(table);
        QVERIFY(fillTree());
        TTreeUtils &u = *m_utils;
        // With no node given and nothing selected, the category goes at the top level under the
        // root and takes ID 1.
        QVERIFY(u.AddNode(QStringLiteral("甲")));
        // A child of the root item is also a top-level category, with PID 0.
        QVERIFY(u.AddChildNode(QStringLiteral("乙"), m_tree->topLevelItem(0)));
        QVERIFY(u.AddChildNode(QStringLiteral("甲一"), find(*m_tree, QStringLiteral("甲"))));
        // With a node given, AddNode adds beside it: 甲二 takes 甲一's parent 甲, so its PID is 1.
        QVERIFY(u.AddNode(QStringLiteral("甲二"), find(*m_tree, QStringLiteral("甲一"))));
        QVERIFY(u.AddChildNode(QStringLiteral("O'Neil 纸"), find(*m_tree, QStringLiteral("甲一"))));
        QVERIFY(u.AddChildNode(QStringLiteral("深"), find(*m_tree, QStringLiteral("O'Neil 纸"))));
        // RenameNode returns nothing; the rows show its effect: Caption2 becomes 甲改 while kmm
        // keeps 甲.
        u.RenameNode(QStringLiteral("甲改"), find(*m_tree, QStringLiteral("甲")));
        // Fields are ID|PID|Caption2|kmh|kmm, and kmh holds the ID as text.
        QCOMPARE(rows(table),
                 QStringList({"1|0|甲改|1|甲", "2|0|乙|2|乙", "3|1|甲一|3|甲一", "4|1|甲二|4|甲二",
                              "5|3|O'Neil 纸|5|O'Neil 纸", "6|5|深|6|深"}));
        const QString edited =
            QStringLiteral("所有#0(甲改#1(甲一#3(O'Neil 纸#5(深#6)),甲二#4),乙#2)");
        QCOMPARE(shape(*m_tree), edited);
        // A fresh fill from the table must give the same shape as the edited view.
        QVERIFY(fillTree());
        QCOMPARE(shape(*m_tree), edited);

        // Deleting 甲改 removes its whole subtree, rows 1 and 3 to 6, leaving only 乙.
        QVERIFY(u.DeleteNode(find(*m_tree, QStringLiteral("甲改"))));
        QCOMPARE(rows(table), QStringList({"2|0|乙|2|乙"}));
        QCOMPARE(shape(*m_tree), QStringLiteral("所有#0(乙#2)"));
        QVERIFY(m_errors.isEmpty());
    }

    // Categories added or renamed before the fill arrives stay in the view, as the same nodes.
    // A fill that has arrived leaves the root collapsed.
    void editsWhileFilling()
    {
        storeCategory(CategoryTable::Customers, 1, 0, QStringLiteral("甲"));
        storeCategory(CategoryTable::Customers, 2, 1, QStringLiteral("甲一"));
        bind(CategoryTable::Customers);
        // No clear and no wait: the edits below run while this fill is still on its way.
        m_utils->FillTree();
        // Takes ID 3, above the two stored rows.
        QVERIFY(m_utils->AddNode(QStringLiteral("乙")));
        QTreeWidgetItem *added = find(*m_tree, QStringLiteral("乙"));
        // Expanded by hand, so the arrival of the fill shows as the root collapsing again.
        m_tree->topLevelItem(0)->setExpanded(true);
        QTRY_VERIFY(!m_tree->topLevelItem(0)->isExpanded());
        QCOMPARE(shape(*m_tree), QStringLiteral("所有#0(甲#1(甲一#2),乙#3)"));
        // The same item pointer survives the fill: the arrived nodes merge with the existing ones
        // instead of replacing them.
        QCOMPARE(find(*m_tree, QStringLiteral("乙")), added);

        m_tree->topLevelItem(0)->setExpanded(true);
        // A second fill, started with the root expanded, followed by a rename and a delete before
        // it arrives.
        m_utils->FillTree();
        m_utils->RenameNode(QStringLiteral("乙改"), added);
        QVERIFY(m_utils->DeleteNode(find(*m_tree, QStringLiteral("甲一"))));
        QTreeWidgetItem *kept = find(*m_tree, QStringLiteral("甲"));
        QTRY_VERIFY(!m_tree->topLevelItem(0)->isExpanded());
        QCOMPARE(shape(*m_tree), QStringLiteral("所有#0(甲#1,乙改#3)"));
        QCOMPARE(find(*m_tree, QStringLiteral("乙改")), added);
        QCOMPARE(find(*m_tree, QStringLiteral("甲")), kept);
        QVERIFY(m_errors.isEmpty());
    }

    // A fill that fails reports it, unless its window has gone meanwhile.
    void failedFill()
    {
        // A connection to a database file that does not exist, so the fill's query fails.
        Connection broken;
        broken.setParams(
            {.databaseName = m_program->database().home() + QStringLiteral("none.db")});
        auto tree = std::make_unique<QTreeWidget>();
        // Nothing here owns the TTreeFill; the QPointer becomes null once the fill deletes itself
        // on finishing.
        QPointer<TTreeFill> fill =
            new TTreeFill(tree.get(), CategoryTable::Goods, QStringLiteral("ID"),
                          QStringLiteral("PID"), QStringLiteral("Caption2"), Root, &broken);
        // The failure reached Guard exactly once, and the view kept only the root.
        QTRY_VERIFY(fill.isNull());
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(shape(*tree), QStringLiteral("所有#0"));

        fill = new TTreeFill(tree.get(), CategoryTable::Goods, QStringLiteral("ID"),
                             QStringLiteral("PID"), QStringLiteral("Caption2"), Root, &broken);
        // The tree is destroyed before the fill ends; the fill still deletes itself, and the error
        // count stays at 1, so nothing more was reported.
        tree.reset();
        QTRY_VERIFY(fill.isNull());
        QCOMPARE(m_errors.size(), 1);
    }

    void eightLevels()
    {
        bind(CategoryTable::Goods);
        QVERIFY(fillTree());
        QTreeWidgetItem *node = m_tree->topLevelItem(0);
        // Builds a chain of eight categories named "1" to "8", each a child of the one before.
        for (int level = 1; level <= 8; ++level) {
            QVERIFY(m_utils->AddChildNode(QString::number(level), node));
            node = find(*m_tree, QString::number(level));
        }
        // Both calls are refused, each showing the eight-level message once, and the table keeps
        // exactly the eight stored rows.
        QVERIFY(!m_utils->AddChildNode(QStringLiteral("九"), node));
        QVERIFY(!m_utils->AddNode(QStringLiteral("九"), node));
        QCOMPARE(m_program->script.texts(),
                 QStringList({"最多只能创建8级目录", "最多只能创建8级目录"}));
        QCOMPARE(rows(CategoryTable::Goods).size(), 8);
    }

    void selectionAndRoot()
    {
        bind(CategoryTable::Suppliers);
        QVERIFY(fillTree());
        // With no current item, SelectedID is -1 and SelectedCaption is empty.
        QCOMPARE(m_utils->SelectedID(), -1);
        QCOMPARE(m_utils->SelectedCaption(), QString());
        TNodeData data{5, QStringLiteral("x")};
        // A null node reads as the root, overwriting the given values with ID 0 and caption Root.
        m_utils->GetNodeData(nullptr, data);
        QCOMPARE(data.ID, 0);
        QCOMPARE(data.Caption, Root);

        QVERIFY(m_utils->AddNode(QStringLiteral("甲")));
        m_tree->setCurrentItem(find(*m_tree, QStringLiteral("甲")));
        QCOMPARE(m_utils->SelectedID(), 1);
        QCOMPARE(m_utils->SelectedCaption(), QStringLiteral("甲"));
        // With no node given, a new category goes beside the selected one.
        QVERIFY(m_utils->AddNode(QStringLiteral("乙")));
        QCOMPARE(rows(CategoryTable::Suppliers).last(), QStringLiteral("2|0|乙|2|乙"));

        // Deleting the root throws std::runtime_error instead of returning false, and neither the
        // table nor the view changes.
        try {
            m_utils->DeleteNode(m_tree->topLevelItem(0));
            QFAIL("the root was not refused");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("禁止删除根节点！"));
        }
        QCOMPARE(rows(CategoryTable::Suppliers).size(), 2);
        QCOMPARE(m_tree->topLevelItemCount(), 1);
    }

    // A statement the database refuses is reported, and the view stays as the table is.
    void refusedStatementReported()
    {
        // A unique index on Caption2 makes the database refuse a second 甲.
        m_program->serverExec(
            QStringLiteral("create unique index jf_qyb_caption on jf_qyb (Caption2)"));
        bind(CategoryTable::Customers);
        QVERIFY(fillTree());
        QVERIFY(m_utils->AddNode(QStringLiteral("甲")));
        QVERIFY(m_utils->AddNode(QStringLiteral("乙")));
        // The refused insert returns false and reaches Guard once; the rename to an existing
        // caption below reaches it too and changes neither the row nor the shown text.
        QVERIFY(!m_utils->AddNode(QStringLiteral("甲")));
        QCOMPARE(m_errors.size(), 1);
        m_utils->RenameNode(QStringLiteral("甲"), find(*m_tree, QStringLiteral("乙")));
        QCOMPARE(m_errors.size(), 2);
        QCOMPARE(rows(CategoryTable::Customers), QStringList({"1|0|甲|1|甲", "2|0|乙|2|乙"}));
        QCOMPARE(shape(*m_tree), QStringLiteral("所有#0(甲#1,乙#2)"));
    }

    // A category is added only under a parent still stored as shown: one deleted or renamed
    // elsewhere gets no category that no tree would reach, and the view is filled anew.
    void addUnderChangedParent_data()
    {
        QTest::addColumn<QString>("meanwhile");
        // Each change is made directly on the server, behind the tree's back.
        QTest::newRow("deleted") << "delete from jf_qyb where ID = 1";
        QTest::newRow("renamed") << "update jf_qyb set Caption2 = '丙' where ID = 1";
    }

    void addUnderChangedParent()
    {
        QFETCH(QString, meanwhile);
        storeCategory(CategoryTable::Customers, 1, 0, QStringLiteral("甲"));
        bind(CategoryTable::Customers);
        QVERIFY(fillTree());
        m_program->serverExec(meanwhile);
        const QStringList stored = rows(CategoryTable::Customers);
        QVERIFY(!m_utils->AddChildNode(QStringLiteral("乙"), find(*m_tree, QStringLiteral("甲"))));
        // The user sees ShownRow's stale message, and the table stays exactly as it was before the
        // call.
        QCOMPARE(m_program->script.texts(), QStringList{ShownRow::staleMessage()});
        QCOMPARE(rows(CategoryTable::Customers), stored);
        // The view is then filled anew from the table, so the old 甲 node disappears, whether its
        // row was deleted or renamed to 丙.
        QTRY_VERIFY(!find(*m_tree, QStringLiteral("甲")));
        QVERIFY(m_errors.isEmpty());
    }

    // Rows the view does not show still hold their IDs.
    void newIdAboveHiddenRows()
    {
        // A hidden row: ID 7 under parent 99, which does not exist.
        storeCategory(CategoryTable::Customers, 7, 99, QStringLiteral("孤"));
        bind(CategoryTable::Customers);
        QVERIFY(fillTree());
        // The new category takes ID 8, one above the highest stored ID, though row 7 is not shown.
        QVERIFY(m_utils->AddNode(QStringLiteral("甲")));
        QCOMPARE(rows(CategoryTable::Customers).first(), QStringLiteral("7|99|孤|7|孤"));
        QCOMPARE(rows(CategoryTable::Customers).last(), QStringLiteral("8|0|甲|8|甲"));
    }

    // A category as the save shows it: its ID, parent and caption. One stored otherwise gives
    // no ancestry (empty fid).
    void ancestry_data()
    {
        QTest::addColumn<int>("jiid");
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("lb");
        QTest::addColumn<QList<int>>("fid");
        // fid lists the parent first, then each ancestor upward, padded with 0 to eight entries:
        // ID 3 under 2 gives {2,1,0,0,0,0,0,0}.
        QTest::newRow("root") << 0 << 0 << "所有" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("top level") << 1 << 0 << "1" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("level 3") << 3 << 2 << "3" << QList<int>{2, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("level 8") << 8 << 7 << "8" << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        // ID 9 is not in the chain, and the next two rows disagree with the stored caption or
        // parent; each gives no value.
        QTest::newRow("deleted") << 9 << 8 << "9" << QList<int>{};
        QTest::newRow("renamed") << 3 << 2 << "三" << QList<int>{};
        QTest::newRow("its ID now under another parent") << 3 << 1 << "3" << QList<int>{};
    }

    // A chain of eight categories 1 .. 8, each under the one before.
    void ancestry()
    {
        QFETCH(int, jiid);
        QFETCH(int, parent);
        QFETCH(QString, lb);
        QFETCH(QList<int>, fid);
        storeChain();
        // The given jiid, parent and lb are checked against the stored category before any
        // ancestry is built.
        const std::optional<CategoryAncestry> a =
            CategoryAncestry::Of(*dbhouse->qcx, CategoryTable::Goods, jiid, parent, lb);
        QCOMPARE(a.has_value(), !fid.isEmpty());
        if (!a)
            return;
        QCOMPARE(a->lb, lb);
        QCOMPARE(a->jiid, jiid);
        QCOMPARE(QList<int>(a->fid.begin(), a->fid.end()), fid);
    }

    // Goods stored under each category of the chain; a category lists its own and those below.
    void subtreeListing()
    {
        storeChain();
        for (int node = 1; node <= 8; ++node) {
            // qins is shared and gets its statement anew on every pass.
            Dataset *q = dbhouse->qins;
            q->setSql(QStringLiteral(
                "insert into dd_spmcb(spbh,lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,fid7,fid8) "
                "values(:spbh,:lb,:jiid,:fid,:fid2,:fid3,:fid4,:fid5,:fid6,:fid7,:fid8)"));
            q->setParameter(QStringLiteral("spbh"), QStringLiteral("g%1").arg(node));
            // bindTo sets lb, jiid and fid to fid8 on the statement; spbh was set just before.
            CategoryAncestry::Of(*dbhouse->qcx, CategoryTable::Goods, node, node - 1,
                                 QString::number(node))
                ->bindTo(*q);
            q->execute();
        }
        // goodsOf(3) matches rows whose jiid or any fid column is 3: g3 and the goods of every
        // category below it, but not g1 or g2 above.
        QCOMPARE(goodsOf(3), QStringList({"g3", "g4", "g5", "g6", "g7", "g8"}));
        QCOMPARE(goodsOf(8), QStringList({"g8"}));
    }

private:
    void bind(const QString &table)
    {
        // A fresh tree and utils over the given table replace any from before; the utils use the
        // program's shared connection.
        m_tree = std::make_unique<QTreeWidget>();
        m_utils = std::make_unique<TTreeUtils>(m_tree.get(), dbhouse->adoconn, table,
                                               QStringLiteral("ID"), QStringLiteral("PID"),
                                               QStringLiteral("Caption2"), Root);
    }

    bool fillTree()
    {
        // Cleared first, so the wait only sees items from this fill; returns true once the root
        // appears within 10 seconds.
        m_tree->clear();
        m_utils->FillTree();
        return QTest::qWaitFor([this] { return m_tree->topLevelItemCount() > 0; }, 10000);
    }

    void storeCategory(const QString &table, int id, int pid, const QString &caption)
    {
        // kmh gets the ID as text and kmm the caption; rows() shows them as the fourth and fifth
        // fields.
        m_program->serverExec(
            QStringLiteral("insert into %1(ID,PID,Caption2,kmh,kmm) values(:id,:pid,:c,:k,:m)")
                .arg(table),
            {{QStringLiteral("id"), id},
             {QStringLiteral("pid"), pid},
             {QStringLiteral("c"), caption},
             {QStringLiteral("k"), QString::number(id)},
             {QStringLiteral("m"), caption}});
    }

    void storeChain()
    {
        // In the Goods table, ID n goes under n-1 with caption n, so ID 1 sits under the root 0.
        for (int id = 1; id <= 8; ++id)
            storeCategory(CategoryTable::Goods, id, id - 1, QString::number(id));
    }

    // Each row as "ID|PID|Caption2|kmh|kmm", in ID order.
    QStringList rows(const QString &table)
    {
        Dataset q(dbhouse->adoconn, QStringLiteral("check"));
        q.setSql(QStringLiteral("select ID,PID,Caption2,kmh,kmm from %1 order by ID").arg(table));
        q.open();
        QStringList result;
        for (q.first(); !q.eof(); q.next()) {
            QStringList fields;
            for (int c = 0; c < q.fieldCount(); ++c)
                fields << q.field(c).asString();
            result << fields.join(QLatin1Char('|'));
        }
        return result;
    }

    QStringList goodsOf(int node)
    {
        Dataset q(dbhouse->adoconn, QStringLiteral("check"));
        q.setSql(QStringLiteral(
            "select * from dd_spmcb  where ( fid= :fid or jiid= :jiid or fid2= :fid2 or "
            "fid3= :fid3 or fid4= :fid4 or fid5= :fid5 or fid6= :fid6 or fid7= :fid7 "
            "or fid8= :fid8 )   order by iid "));
        // The same node value is bound to all nine parameters.
        for (const char *name :
             {"fid", "jiid", "fid2", "fid3", "fid4", "fid5", "fid6", "fid7", "fid8"})
            q.setParameter(QString::fromLatin1(name), node);
        q.open();
        QStringList result;
        for (q.first(); !q.eof(); q.next())
            result << q.field(QStringLiteral("spbh")).asString();
        return result;
    }

    std::unique_ptr<ProgramFixture> m_program;
    std::unique_ptr<QTreeWidget> m_tree;
    std::unique_ptr<TTreeUtils> m_utils;
    QStringList m_errors;
};

QTEST_MAIN(TestTreeUtils)
#include "tst_treeutils.moc"
