/*
 * Configures the partner list window for either side and connects its two partner commands to the
 * partner editor. setupOf turns a PartnerSide into the category list's setup: the side's category
 * and partner tables, the shared dataset named by side.listModel, the code as key and twelve grid
 * columns. The template constructor in the header passes that setup to CategoryListForm and then
 * adds the 新增 and 修改 buttons. Subclasses add their own buttons, arrange them, and can add items to
 * the grid's right-click menu through gridAction.
 */
#include "partnerlist.h"

#include "partnereditor.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"

#include <QAction>
#include <QPushButton>

CategoryListSetup PartnerListForm::setupOf(const PartnerSide &side)
{
    const auto column = [](const QString &field, const QString &title, int width) {
        return GridColumn{.fieldName = field, .title = title, .width = width};
    };
    // The dataset is DataHub's shared one named by listModel, so the editor's refresh of that list
    // after each save reaches this grid.
    return {.treeTable = side.categoryTable,
            .masterTable = side.account.partnerTable,
            .dataset = DataHub::shared(side.listModel),
            .keyField = side.account.partnerKey,
            .columns = {column(side.account.partnerKey, side.listCodeTitle, 100),
                        column(side.account.nameColumn, QStringLiteral("名称"), 180),
                        column(side.account.addressColumn, QStringLiteral("地址"), 180),
                        column(QStringLiteral("lxr"), QStringLiteral("联系人"), 70),
                        column(QStringLiteral("lxdh"), QStringLiteral("联系方式"), 110),
                        column(QStringLiteral("czhm"), QStringLiteral("传真号"), 100),
                        column(QStringLiteral("khyh"), side.bankTitle, 120),
                        column(QStringLiteral("gszh"), QStringLiteral("公司帐号"), 130),
                        column(QStringLiteral("gssh"), QStringLiteral("税号"), 130),
                        column(QStringLiteral("bzsm"), QStringLiteral("备注说明"), 160),
                        column(QStringLiteral("qcqkje"), side.balanceLabel, 110),
                        column(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 90)},
            // Counted on a dataset of no grid, so that no list or picker changes its rows.
            .categoryCheck = dbhouse->qcx};
}

void PartnerListForm::addPartnerCommands()
{
    BitBtn9 = commandButton("BitBtn9", m_side.addCaption, [this] { BitBtn9Click(); });
    BitBtn1 = commandButton("BitBtn1", m_side.modifyCaption, [this] { BitBtn1Click(); });
}

QAction *PartnerListForm::gridAction(const char *name, const QString &caption,
                                     std::function<void()> action)
{
    // The action gets the grid's view as its Qt parent, so it is deleted with the view.
    auto *item = new QAction(caption, dbgrid3->view());
    item->setObjectName(QString::fromLatin1(name));
    dbgrid3->view()->addAction(item);
    // Setting the policy on each call only makes the view show its actions as its context menu;
    // repeating it changes nothing.
    dbgrid3->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(item, &QAction::triggered, this, Guard::guarded(std::move(action)));
    return item;
}

void PartnerListForm::BitBtn9Click()
{
    // pane() supplies the category chosen in the tree; openNew shows the side's noCategory message
    // instead of the editor when none is chosen.
    PartnerEditor::openNew(m_side, this, *pane());
}

void PartnerListForm::BitBtn1Click()
{
    // locateKey runs only when the editor was shown; a closed or empty dataset leaves the grid as
    // it was.
    if (PartnerEditor::openModify(m_side, this, *dataset()))
        locateKey();
}
