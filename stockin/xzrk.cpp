/*
 * The stock-in editor. It adds to the shared document editor the buttons for suppliers and
 * materials, the defaults and tax of a material line, and the fields of a picked material shown in
 * the entry row. Supplier look-ups go through qkhcx and the supplier picker. Material look-ups go
 * through qspcx and the goods picker. Each look-up closes its dataset when it is done. Formxzrk
 * points at the editor made last.
 */
#include "xzrk.h"

#include "documents/dockind.h"
#include "documents/pickers.h"
#include "documents/queries.h"
#include "documents/worktable.h"
#include "stockin/stockinkind.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "core/pinyin.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scrollingpage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzrk *Formxzrk = nullptr;

TFormxzrk::TFormxzrk(QWidget *owner) : DocEditorBase(StockInKind(), owner)
{
    setObjectName(QStringLiteral("Formxzrk"));
    // The newest editor takes the global. The destructor clears it only while it still points
    // here, so closing an older editor keeps a newer editor's handle.
    Formxzrk = this;
    setFixedSizeOnScreen(this, {1097, 613});
    setCaptions({{QStringLiteral("Edit1"), QStringLiteral("日期")},
                 {QStringLiteral("Edit2"), QStringLiteral("入库单号")},
                 {QStringLiteral("Edit21"), QStringLiteral("供货商编号")},
                 {QStringLiteral("Edit3"), QStringLiteral("供货商名")},
                 {QStringLiteral("Edit4"), QStringLiteral("联系人")},
                 {QStringLiteral("Edit16"), QStringLiteral("电话")},
                 {QStringLiteral("Edit5"), QStringLiteral("地址")},
                 {QStringLiteral("Edit17"), QStringLiteral("以往欠款总额")},
                 {QStringLiteral("Edit22"), QStringLiteral("本次入库金额")},
                 {QStringLiteral("Edit57"), QStringLiteral("本次付款金额")},
                 {QStringLiteral("Edit23"), QStringLiteral("累计欠款总额")},
                 {QStringLiteral("Edit20"), QStringLiteral("备注说明")},
                 {QStringLiteral("BitBtn4"), QStringLiteral("重填入库单")},
                 {QStringLiteral("BitBtn6"), QStringLiteral("保存整张入库单")}});
    setEntryCaptions(QStringLiteral("物料"));
    entryGroup()->setTitle(QStringLiteral("输入一行入库单"));

    auto *addSupplier = new QPushButton(QStringLiteral("先添加供货商"), this);
    addSupplier->setObjectName(QStringLiteral("BitBtn7"));
    // Not auto-default, so Enter in the boxes does not press this button.
    addSupplier->setAutoDefault(false);
    headerLayout()->addWidget(addSupplier, 2, 5);
    Guard::onClicked(addSupplier, this, &TFormxzrk::BitBtn7Click);
    auto *addGoods = new QPushButton(QStringLiteral("先添加物料"), this);
    addGoods->setObjectName(QStringLiteral("BitBtn15"));
    addGoods->setAutoDefault(false);
    // The entry group's layout is treated as a QGridLayout so the button can sit in row 2, column
    // 8.
    static_cast<QGridLayout *>(entryGroup()->layout())->addWidget(addGoods, 2, 8);
    Guard::onClicked(addGoods, this, &TFormxzrk::BitBtn15Click);
    routeTab({{"BitBtn10", "BitBtn7"}, {"BitBtn11", "BitBtn15"}});
}

TFormxzrk::~TFormxzrk()
{
    if (Formxzrk == this)
        Formxzrk = nullptr;
}

void TFormxzrk::BitBtn10Click()
{
    PartnerPicker::offerMatching(PartnerSide::supplier(), edit(QStringLiteral("Edit21"))->text(),
                                 true);
    Dataset *q = dbhouse->qkhcx;
    // With no match, focus still moves to the name box so a new supplier can be typed. If the
    // picker ends without a choice, focus stays where it is.
    if (q->isEmpty()) {
        focusBox(QStringLiteral("Edit3"));
    } else if (q->holdsOneRow()) {
        takeSupplier(*q);
        focusBox(QStringLiteral("Edit3"));
    } else if (PickSupplier(this, false)) {
        takeSupplier(*q);
        focusBox(QStringLiteral("Edit3"));
    }
    // The look-up button is hidden after every use, whatever the outcome.
    button(QStringLiteral("BitBtn10"))->hide();
    q->close();
}

void TFormxzrk::BitBtn7Click()
{
    // All suppliers are offered with editing, so the operator can add a supplier in the picker and
    // take it straight away.
    PartnerPicker::offerAll(PartnerSide::supplier(), true);
    Dataset *q = dbhouse->qkhcx;
    if (PickSupplier(this, true))
        takeSupplier(*q);
    q->close();
}

void TFormxzrk::takeSupplier(Dataset &row)
{
    takePartner(row);
    // refreshDebt runs only after the partner fields are filled, so it works on the supplier just
    // taken.
    refreshDebt(true);
}

void TFormxzrk::BitBtn11Click()
{
    // When offerGoods fails, nothing is picked and the look-up button stays shown.
    if (!offerGoods(QStringLiteral("物料")))
        return;
    // Materials are picked without editing, with prices taken from TFormdcspqmv's
    // SalesPriceColumn.
    pickGoods(false, TFormdcspqmv::SalesPriceColumn);
    dbhouse->qspcx->close();
    button(QStringLiteral("BitBtn11"))->hide();
}

void TFormxzrk::BitBtn15Click()
{
    // Unlike the look-up button, this lists every material rather than only matches of the entry
    // box.
    GoodsKind = QStringLiteral("物料");
    Dataset *q = &prepareQuery(
        dbhouse->qspcx,
        QStringLiteral("select * from dd_spmcb where wlorcp= :t1 order by spbh,spmc "));
    q->setParameter(QStringLiteral("t1"), GoodsKind);
    q->open();
    // Editing is allowed here, so a material added in the picker can be taken at once.
    pickGoods(true, TFormdcspqmv::SalesPriceColumn);
    q->close();
}

QVariantHash TFormxzrk::goodsLine(Dataset &row)
{
    // The buying price seeds unit price, amount and the kept buying price. For example, jhdj 12.5
    // gives dj, je and jhdj all 12.5. The origin cd goes into the remark.
    const double price = row.field(QStringLiteral("jhdj")).asFloat();
    return {{QStringLiteral("dj"), price},
            {QStringLiteral("je"), price},
            {QStringLiteral("jhdj"), price},
            {QStringLiteral("bzsm"), row.field(QStringLiteral("cd")).asString()},
            {QStringLiteral("qx"), row.field(QStringLiteral("qx")).asInteger()},
            {QStringLiteral("qxdw"), row.field(QStringLiteral("qxdw")).asString()},
            {QStringLiteral("pzwh"), row.field(QStringLiteral("pzwh")).asString()}};
}

void TFormxzrk::takeGoods(Dataset &row)
{
    DocEditorBase::takeGoods(row);
    // A null production date shows as an empty box rather than a formatted null date.
    edit(QStringLiteral("Edit11"))
        ->setText(row.field(QStringLiteral("scrq")).isNull()
                      ? QString()
                      : ValueText::date(row.field(QStringLiteral("scrq")).asDate()));
    // The boolean sfzx shows as "是" or "否".
    edit(QStringLiteral("esfzx"))
        ->setText(row.field(QStringLiteral("sfzx")).asBoolean() ? QStringLiteral("是")
                                                                : QStringLiteral("否"));
    edit(QStringLiteral("epzwh"))->setText(row.field(QStringLiteral("pzwh")).asString());
    edit(QStringLiteral("Edit15"))->setText(row.field(QStringLiteral("cd")).asString());
}

QVariantHash TFormxzrk::entryLine()
{
    // The material's tax rate is read from dd_spmcb by the line's code, using qy.
    QVariantHash line = DocEditorBase::entryLine();
    Dataset *goods =
        &prepareQuery(dbhouse->qy, QStringLiteral("select * from dd_spmcb where spbh= :spbh "));
    goods->setParameter(QStringLiteral("spbh"), line.value(QStringLiteral("spbh")));
    goods->open();
    const double taxRate = goods->field(QStringLiteral("slz")).asFloat();
    goods->close();
    // Lines entered here always get days as the shelf-life unit, replacing whatever the base line
    // held.
    line.insert(QStringLiteral("qxdw"), QStringLiteral("天"));
    // A null QDateTime value, so yxrq is stored empty.
    line.insert(QStringLiteral("yxrq"), QVariant(QMetaType(QMetaType::QDateTime)));
    line.insert(QStringLiteral("slz"), taxRate);
    // Tax is amount times rate percent. For example, je 200 with slz 13 gives se 26.
    line.insert(QStringLiteral("se"), line.value(QStringLiteral("je")).toDouble() * taxRate / 100);
    return line;
}
