/*
 * Helpers shared by the goods-window tests. showErrors installs a Guard handler that reports a
 * failure through Prompt, giving a DbError's own reason when there is one. The store functions
 * insert category and goods rows straight into the server tables through the ProgramFixture. The
 * tree helpers wait for a CategoryPane's tree to fill, then find or click a node by its exact
 * caption anywhere in the tree.
 */
#pragma once

#include "core/treefill.h"
#include "masterdata/categorypane.h"
#include "platform/db/dberror.h"
#include "platform/ui/guard.h"
#include "tests/support/programfixture.h"

#include <QTreeWidget>
#include <QtTest>

// Goods categories and goods rows for the tests of the goods windows:
//   所有(0) ─ 纸张(1) ─ 铜版纸(2)
//           └ 油墨(3)
namespace GoodsData {

// Errors are shown as the program's handler shows them.
inline void showErrors()
{
    Guard::setHandler([](const std::exception &e) {
        // A DbError supplies its reason; any other exception falls back to what() read as UTF-8.
        const auto *db = dynamic_cast<const DbError *>(&e);
        Prompt::message(QStringLiteral("操作失败：") +
                        (db ? db->reason() : QString::fromUtf8(e.what())));
    });
}

inline void storeCategory(ProgramFixture &program, int id, int pid, const QString &caption)
{
    // The repeated :c fills both Caption2 and kmm with the caption, and kmh is the id as text,
    // e.g. id 2 gives kmh "2".
    program.serverExec(
        QStringLiteral("insert into jf_qybsp(ID,PID,Caption2,kmh,kmm) values(:id,:pid,:c,:k,:c)"),
        {{QStringLiteral("id"), id},
         {QStringLiteral("pid"), pid},
         {QStringLiteral("c"), caption},
         {QStringLiteral("k"), QString::number(id)}});
}

inline void storeCategories(ProgramFixture &program)
{
    storeCategory(program, 1, 0, QStringLiteral("纸张"));
    storeCategory(program, 2, 1, QStringLiteral("铜版纸"));
    storeCategory(program, 3, 0, QStringLiteral("油墨"));
}

// A goods row in category jiid whose parent is fid.
inline void storeGoods(ProgramFixture &program, const QString &spbh, const QString &spmc,
                       const QString &kind, int jiid, int fid, const QString &xhgg = QString(),
                       const QString &pyzjh = QString())
{
    // Purchase price 2 and sale price 3 are fixed for every row, so tests only choose codes,
    // names, kind and categories.
    program.serverExec(
        QStringLiteral("insert into dd_spmcb(spbh,spmc,xhgg,wlorcp,jiid,fid,pyzjh,jhdj,xsdj) "
                       "values(:spbh,:spmc,:xhgg,:kind,:jiid,:fid,:pyzjh,2,3)"),
        {{QStringLiteral("spbh"), spbh},
         {QStringLiteral("spmc"), spmc},
         {QStringLiteral("xhgg"), xhgg},
         {QStringLiteral("kind"), kind},
         {QStringLiteral("jiid"), jiid},
         {QStringLiteral("fid"), fid},
         {QStringLiteral("pyzjh"), pyzjh}});
}

inline bool waitForTree(const CategoryPane &pane)
{
    // Returns false if the tree still has no top-level item after ten seconds.
    return QTest::qWaitFor([&pane] { return pane.tree1->topLevelItemCount() > 0; }, 10000);
}

inline QTreeWidgetItem *node(const CategoryPane &pane, const QString &caption)
{
    const QList<QTreeWidgetItem *> found =
        pane.tree1->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    // With several matches the first in the tree's search order wins; no match gives null.
    return found.isEmpty() ? nullptr : found.first();
}

// A click on the node, as the operator clicks it.
inline void clickNode(const CategoryPane &pane, const QString &caption)
{
    QTreeWidgetItem *item = node(pane, caption);
    QVERIFY2(item, qPrintable(caption));
    // Scrolling first puts the item's visual rect inside the viewport, so the click lands on the
    // item.
    pane.tree1->scrollToItem(item);
    QTest::mouseClick(pane.tree1->viewport(), Qt::LeftButton, {},
                      pane.tree1->visualItemRect(item).center());
}

} // namespace GoodsData
