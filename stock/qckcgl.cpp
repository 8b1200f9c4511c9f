/*
 * Corrects the quantity of one goods code's existing stock row. The constructor takes the base
 * dialog's quantity box as Edit9 and locks the code box. save checks both boxes, writes the
 * quantity, then refreshes the stock list before it tells the operator the result.
 */
#include "qckcgl.h"

#include "core/dbware.h"
#include "core/keyfilter.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

TFormqckcgl::TFormqckcgl(QWidget *parent)
    : OpeningStockDialog(parent, QStringLiteral("Formqckcgl"), QStringLiteral("期初库存管理"),
                         QStringLiteral("Edit9"), QStringLiteral("期初数量"))
{
    Edit9 = quantityBox();
    KeyFilter::numeric(Edit9);
    // The update addresses the code in the box: it must stay the code of the row chosen.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::ClickFocus);
}

void TFormqckcgl::save()
{
    double quantity = 0;
    if (!readBoxes({{Edit1, QStringLiteral("商品编号不能为空！")},
                    {Edit9, QStringLiteral("期初库存数量不能为空！")}},
                   QStringLiteral("期初数量"), &quantity))
        return;
    const int changed = setQuantity(Edit1->text(), quantity);
    dbhouse->qy->close();
    refreshStockList();
    // When no row changed, no stock row holds this code any more, so the dialog stays open and
    // nothing counts as saved.
    if (changed == 0) {
        Prompt::message(QStringLiteral("该商品已没有库存记录，未保存！"));
        return;
    }
    Prompt::message(QStringLiteral("保存成功"));
    accept();
}
