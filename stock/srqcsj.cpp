/*
 * Sets the stock of a material and creates its stock row when it has none. The look-up button, or
 * Enter in the code box, searches materials and fills the four goods boxes from the row picked.
 * save checks the boxes first. In one transaction it then either creates the row with the quantity
 * or overwrites the quantity of the existing row. Afterwards it empties the boxes and stays open
 * for the next goods.
 */
#include "srqcsj.h"

#include "core/dbware.h"
#include "core/pinyin.h"
#include "core/stockrow.h"
#include "masterdata/dcspqmv.h"
#include "platform/db/dberror.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>
#include <QPushButton>

TFormsrqcsj::TFormsrqcsj(QWidget *parent)
    : OpeningStockDialog(parent, QStringLiteral("Formsrqcsj"), QStringLiteral("期初数据输入"),
                         QStringLiteral("Edit10"), QStringLiteral("当前库存数量"))
{
    Edit10 = quantityBox();
    BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("选择商品资料"), this);
    setLookUpButton(BitBtn4, [this] { BitBtn4Click(); });
}

void TFormsrqcsj::BitBtn4Click()
{
    GoodsKind = QStringLiteral("物料");
    Dataset *q = dbhouse->qspcx;
    q->close();
    q->clearSql();
    q->clearParameters();
    q->addSql(QStringLiteral("select * from dd_spmcb where (spbh like :spbh or spmc like :spmc or "
                             "pyzjh like :pyzjh or xhgg like :xhgg) and wlorcp= :t1 order by "
                             "spbh, spmc "));
    const QString t = Edit1->text();
    // Only the code is matched as a prefix. For example, box text "A1" binds "A1%" to spbh and
    // "%A1%" to name, initials and model.
    const QString inside = QLatin1Char('%') + t + QLatin1Char('%');
    q->setParameter(QStringLiteral("spbh"), t + QLatin1Char('%'));
    q->setParameter(QStringLiteral("spmc"), inside);
    q->setParameter(QStringLiteral("pyzjh"), inside);
    q->setParameter(QStringLiteral("xhgg"), inside);
    q->setParameter(QStringLiteral("t1"), GoodsKind);
    q->open();
    // Nothing is filled when no material matches or the picker ends without a choice. The boxes
    // are read from qspcx's current row.
    if (!q->isEmpty() && PickOneGoods(this)) {
        Edit1->setText(q->field(QStringLiteral("spbh")).asString());
        Edit2->setText(q->field(QStringLiteral("spmc")).asString());
        Edit3->setText(q->field(QStringLiteral("xhgg")).asString());
        Edit4->setText(q->field(QStringLiteral("dw")).asString());
        Edit10->setFocus(Qt::TabFocusReason);
    }
    q->close();
}

void TFormsrqcsj::save()
{
    double quantity = 0;
    if (!readBoxes({{Edit1, QStringLiteral("商品编号不能为空！")},
                    {Edit2, QStringLiteral("商品名称不能为空！")},
                    {Edit10, QStringLiteral("当前数量不能为空！")}},
                   QStringLiteral("当前库存数量"), &quantity))
        return;
    Connection &server = *dbhouse->adoconn;
    bool created = false;
    {
        Transaction tx(server);
        // A non-empty result is taken to mean a new row was made, already holding this quantity.
        // Otherwise the existing row's quantity is overwritten below.
        created = !LockStockRows(server, {{.spbh = Edit1->text(),
                                           .spmc = Edit2->text(),
                                           .xhgg = Edit3->text(),
                                           .sppyzjh = GetPinyinInitials(Edit2->text()),
                                           .dw = Edit4->text(),
                                           .kcsl = quantity}})
                       .isEmpty();
        if (!created && setQuantity(Edit1->text(), quantity) == 0)
            throw DbError::unchanged(QStringLiteral("商品%1的库存").arg(Edit1->text()));
        tx.commit();
    }
    Prompt::message(created ? QStringLiteral("新增成功！") : QStringLiteral("修改成功！"));
    // The refresh and the emptied boxes come only after the commit and the message.
    refreshStockList();
    iniClick();
    Edit1->setFocus();
}
