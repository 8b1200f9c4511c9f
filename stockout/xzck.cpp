#include "xzck.h"

#include "stockin/document/dockind.h"
#include "stockin/document/queries.h"
#include "stockin/document/worktable.h"
#include "stockin/pickers.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "core/pinyin.h"
#include "masterdata/dcspqmv.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormxzck *Formxzck = nullptr;

TFormxzck::TFormxzck(QWidget *owner)
    : StockOutEditorBase(SalesKind(), owner, QStringLiteral("出库单号"), QStringLiteral("客户"),
                         QStringLiteral("产品"))
{
    setObjectName(QStringLiteral("Formxzck"));
    Formxzck = this;
    setFixedSize(1102, 604);
    setCaptions({{QStringLiteral("Edit3"), QStringLiteral("客户名称")},
                 {QStringLiteral("Edit5"), QStringLiteral("地址")},
                 {QStringLiteral("Edit17"), QStringLiteral("以往欠款总额")},
                 {QStringLiteral("Edit22"), QStringLiteral("本次出库金额")},
                 {QStringLiteral("Edit57"), QStringLiteral("已收款金额")},
                 {QStringLiteral("Edit23"), QStringLiteral("累计欠款总额")}});

    auto *salesmanLabel = new QLabel(QStringLiteral("业务员"), this);
    QComboBox *salesman = combo(QStringLiteral("ComboBox4"));
    salesmanLabel->setBuddy(salesman);
    headerLayout()->addWidget(salesmanLabel, 2, 5);
    headerLayout()->addWidget(salesman, 2, 6);
    salesman->show();
    auto *addCustomer = new QPushButton(QStringLiteral("先添加客户"), this);
    addCustomer->setObjectName(QStringLiteral("BitBtn7"));
    addCustomer->setAutoDefault(false);
    headerLayout()->addWidget(addCustomer, 2, 7);
    connect(addCustomer, &QPushButton::clicked, this, Guard::guarded([this] { BitBtn7Click(); }));

    chainEnter(QStringLiteral("Edit5"), QString());
    chainEnter(QStringLiteral("ComboBox4"), QStringLiteral("Edit20"));
}

TFormxzck::~TFormxzck()
{
    if (Formxzck == this)
        Formxzck = nullptr;
}

void TFormxzck::iniClick()
{
    if (!dbhouse->adoconn->isConnected())
        dbhouse->EnsureConnected();
    StockOutEditorBase::iniClick();
    // A new document shows the received amount empty.
    edit(QStringLiteral("Edit57"))->clear();
}

void TFormxzck::refreshDebt(bool fillPaid)
{
    QLineEdit *paid = edit(QStringLiteral("Edit57"));
    if (fillPaid && paid->text().isEmpty())
        paid->setText(QStringLiteral("0"));
    for (const char *name : {"Edit17", "Edit22"})
        if (edit(QLatin1String(name))->text().isEmpty())
            edit(QLatin1String(name))->setText(QStringLiteral("0"));
    QLineEdit *after = edit(QStringLiteral("Edit23"));
    if (!paid->text().isEmpty() && after->text().isEmpty())
        after->setText(QStringLiteral("0"));
    bool okBefore = false, okAmount = false, okPaid = true;
    const double before = ValueText::toNumber(edit(QStringLiteral("Edit17"))->text(), &okBefore);
    const double amount = ValueText::toNumber(edit(QStringLiteral("Edit22"))->text(), &okAmount);
    const double received = paid->text().isEmpty() ? 0 : ValueText::toNumber(paid->text(), &okPaid);
    if (okBefore && okAmount && okPaid)
        after->setText(ValueText::number(before + amount - received));
}

void TFormxzck::takeCustomer(Dataset &row, bool focusName)
{
    takePartner(row);
    if (focusName)
        focusBox(QStringLiteral("Edit3"));
}

void TFormxzck::BitBtn10Click()
{
    Dataset *q = &prepareQuery(
        dbhouse->qkhcx,
        QStringLiteral("select *,(zxsje-zskje+qcqkje) as ljqkje  from dd_khmcb where khbh like "
                       ":khbh or khmc like :khmc or pyzjh like :pyzjh order by khmc "));
    const QString text = edit(QStringLiteral("Edit21"))->text();
    q->setParameter(QStringLiteral("khbh"), text + QLatin1Char('%'));
    for (const char *name : {"khmc", "pyzjh"})
        q->setParameter(QLatin1String(name), QLatin1Char('%') + text + QLatin1Char('%'));
    q->open();
    if (q->isEmpty())
        focusBox(QStringLiteral("Edit3"));
    else if (q->recordCount() == 1)
        takeCustomer(*q, false);
    else if (PickCustomer(this, false))
        takeCustomer(*q, true);
    button(QStringLiteral("BitBtn10"))->hide();
    q->close();
}

void TFormxzck::BitBtn7Click()
{
    Dataset *q =
        &prepareQuery(dbhouse->qkhcx, QStringLiteral("select *,(zxsje-zskje+qcqkje) as "
                                                     "ljqkje from dd_khmcb order by khmc "));
    q->open();
    if (PickCustomer(this, true))
        takeCustomer(*q, true);
    q->close();
}

void TFormxzck::BitBtn11Click()
{
    if (!offerGoods(QStringLiteral("产品")))
        return;
    Dataset *q = dbhouse->qspcx;
    bool chosen = false;
    const QList<int> ticked = PickGoods(this, false, TFormdcspqmv::PurchasePriceColumn, &chosen);
    if (chosen && ticked.isEmpty())
        Prompt::message(QStringLiteral("至少要钩先一条记录！"));
    else if (ticked.size() == 1)
        takeProduct(*q, ticked.first());
    else if (ticked.size() > 1)
        addProducts(*q, ticked);
    q->close();
    button(QStringLiteral("BitBtn11"))->hide();
}

void TFormxzck::takeProduct(Dataset &rows, int row)
{
    rows.setRecNo(row);
    const auto text = [&rows](const char *column) {
        return rows.field(QLatin1String(column)).asString();
    };
    edit(QStringLiteral("Edit6"))->setText(text("spbh"));
    edit(QStringLiteral("Edit7"))->setText(text("spmc"));
    edit(QStringLiteral("Edit8"))->setText(text("xhgg"));
    edit(QStringLiteral("Edit13"))
        ->setText(ValueText::number(rows.field(QStringLiteral("xsdj")).asFloat()));
    combo(QStringLiteral("ComboBox3"))->setCurrentText(text("dw"));
    edit(QStringLiteral("Edit12"))->setText(QStringLiteral("1"));
    focusBox(QStringLiteral("Edit12"));
    reopenGrid();
    retotal(true);
}

void TFormxzck::addProducts(Dataset &rows, const QList<int> &ticked)
{
    bool ok = false;
    const QDate date = ValueText::toDate(edit(QStringLiteral("Edit1"))->text().trimmed(), &ok);
    if (!ok) {
        Prompt::message(QStringLiteral("日期格式不正确，请按“年-月-日”输入！"));
        return;
    }
    const QVariant noDate(QMetaType(QMetaType::QDateTime));
    WorkTable work(kind());
    Transaction transaction(*dbhouse->adobd);
    for (int row : ticked) {
        rows.setRecNo(row);
        const auto text = [&rows](const char *column) {
            return rows.field(QLatin1String(column)).asString();
        };
        const double price = rows.field(QStringLiteral("xsdj")).asFloat();
        work.insertLine({{QStringLiteral("ddbh"), QString()},
                         {QStringLiteral("xsdh"), edit(QStringLiteral("Edit2"))->text()},
                         {QStringLiteral("spbh"), text("spbh")},
                         {QStringLiteral("spmc"), text("spmc")},
                         {QStringLiteral("xhgg"), text("xhgg")},
                         {QStringLiteral("sppyzjh"), GetPinyinInitials(text("spmc"))},
                         {QStringLiteral("dw"), text("dw")},
                         {QStringLiteral("sl"), 1.0},
                         {QStringLiteral("dj"), price},
                         {QStringLiteral("je"), price},
                         {QStringLiteral("czy"), DocumentMaker},
                         {QStringLiteral("drq"), date},
                         {QStringLiteral("bzsm"), edit(QStringLiteral("Edit20"))->text()},
                         {QStringLiteral("sfzx"), false},
                         {QStringLiteral("jhdj"), rows.field(QStringLiteral("jhdj")).asFloat()},
                         {QStringLiteral("scrq"), noDate},
                         {QStringLiteral("qx"), 1},
                         {QStringLiteral("qxdw"), QString()},
                         {QStringLiteral("yxrq"), noDate},
                         {QStringLiteral("ph"), QString()},
                         {QStringLiteral("pzwh"), QString()}});
    }
    transaction.commit();
    reopenGrid();
    retotal(true);
}
