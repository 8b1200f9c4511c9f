/*
 * Specialises the stock-out editor for sales. It adds customer name, address and debt captions, a
 * salesman combo and a "先添加客户" button to the header, and rewires Enter around them. Customer
 * look-ups fill qkhcx, either from the typed code or with all customers, and copy the chosen row
 * through takePartner; goods come through offerGoods and pickGoods. refreshDebt writes 0 into
 * blank amount boxes and recomputes the debt after the document. Formxzck points at the live
 * editor and is cleared only by that editor's own destructor.
 */
#include "xzck.h"

#include "documents/dockind.h"
#include "documents/pickers.h"
#include "stockout/stockoutkinds.h"

#include "core/dbware.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/guard.h"
#include "platform/ui/scrollingpage.h"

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
    setFixedSizeOnScreen(this, {1102, 604});
    setCaptions({{QStringLiteral("Edit3"), QStringLiteral("客户名称")},
                 {QStringLiteral("Edit5"), QStringLiteral("地址")},
                 {QStringLiteral("Edit17"), QStringLiteral("以往欠款总额")},
                 {QStringLiteral("Edit22"), QStringLiteral("本次出库金额")},
                 {QStringLiteral("Edit57"), QStringLiteral("已收款金额")},
                 {QStringLiteral("Edit23"), QStringLiteral("累计欠款总额")}});

    // The salesman label and combo sit in row 2, columns 5 and 6, of the header layout, with the
    // add-customer button in column 7.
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
    Guard::onClicked(addCustomer, this, &TFormxzck::BitBtn7Click);

    // Enter in the address box does nothing. Enter in the salesman combo goes to the remark box
    // Edit20, which the base chains on to Edit6.
    chainEnter(QStringLiteral("Edit5"), QString());
    chainEnter(QStringLiteral("ComboBox4"), QStringLiteral("Edit20"));
    routeTab({{"BitBtn10", "BitBtn7"}});
}

TFormxzck::~TFormxzck()
{
    // The global is cleared only while it still points at this editor, so a newer editor's
    // registration survives.
    if (Formxzck == this)
        Formxzck = nullptr;
}

void TFormxzck::iniClick()
{
    // The connection is checked before the base reset runs.
    if (!dbhouse->adoconn->isConnected())
        dbhouse->EnsureConnected();
    StockOutEditorBase::iniClick();
    // A new document shows the received amount empty.
    edit(QStringLiteral("Edit57"))->clear();
}

// A blank received box is not parsed and counts as 0. If before, amount or received fails to
// parse, Edit23 keeps its text, which is 0 if it was blank and a received amount was present. For
// example, before 100, amount 50 and a blank received box with fillPaid true give received "0" and
// Edit23 = debtAfterText(100, 50, 0).
void TFormxzck::refreshDebt(bool fillPaid)
{
    QLineEdit *paid = edit(QStringLiteral("Edit57"));
    // fillPaid decides whether a blank received box is written as 0 or left blank and read as 0.
    if (fillPaid && paid->text().isEmpty())
        paid->setText(QStringLiteral("0"));
    for (const char *name : {"Edit17", "Edit22"})
        if (edit(QLatin1String(name))->text().isEmpty())
            edit(QLatin1String(name))->setText(QStringLiteral("0"));
    QLineEdit *after = edit(QStringLiteral("Edit23"));
    if (!paid->text().isEmpty() && after->text().isEmpty())
        after->setText(QStringLiteral("0"));
    // okPaid starts true because a blank received box skips parsing.
    bool okBefore = false, okAmount = false, okPaid = true;
    const double before = ValueText::toNumber(edit(QStringLiteral("Edit17"))->text(), &okBefore);
    const double amount = ValueText::toNumber(edit(QStringLiteral("Edit22"))->text(), &okAmount);
    const double received = paid->text().isEmpty() ? 0 : ValueText::toNumber(paid->text(), &okPaid);
    if (okBefore && okAmount && okPaid)
        after->setText(debtAfterText(before, amount, received));
}

void TFormxzck::takeCustomer(Dataset &row, bool focusName)
{
    // takePartner copies the row into the header; focusName then moves focus to the name box
    // Edit3.
    takePartner(row);
    if (focusName)
        focusBox(QStringLiteral("Edit3"));
}

void TFormxzck::BitBtn10Click()
{
    // Customers whose fields contain the typed code. No match sends focus to the name box, one
    // match is taken without the picker or a focus move, and several go to the picker.
    PartnerPicker::offerContaining(PartnerSide::customer(), edit(QStringLiteral("Edit21"))->text(),
                                   true);
    Dataset *q = dbhouse->qkhcx;
    if (q->isEmpty())
        focusBox(QStringLiteral("Edit3"));
    else if (q->holdsOneRow())
        takeCustomer(*q, false);
    else if (PickCustomer(this, false))
        takeCustomer(*q, true);
    // The ">>>" is hidden after every look-up, whatever the outcome, and qkhcx is closed last.
    button(QStringLiteral("BitBtn10"))->hide();
    q->close();
}

void TFormxzck::BitBtn7Click()
{
    // Every customer is offered, so the picker can be used even when the code box matches nothing.
    PartnerPicker::offerAll(PartnerSide::customer(), true);
    Dataset *q = dbhouse->qkhcx;
    if (PickCustomer(this, true))
        takeCustomer(*q, true);
    q->close();
}

void TFormxzck::BitBtn11Click()
{
    // When nothing is offered, the method returns without hiding the button.
    if (!offerGoods(QStringLiteral("产品")))
        return;
    pickGoods(false, TFormdcspqmv::PurchasePriceColumn);
    dbhouse->qspcx->close();
    button(QStringLiteral("BitBtn11"))->hide();
}

// Values for a picked goods line: dj and je both start at the sales price xsdj, jhdj comes from
// the goods row, bzsm from Edit20, qx is 1, and qxdw and pzwh are empty. For example, xsdj 25
// gives dj 25 and je 25.
QVariantHash TFormxzck::goodsLine(Dataset &row)
{
    const double price = row.field(QStringLiteral("xsdj")).asFloat();
    return {{QStringLiteral("dj"), price},
            {QStringLiteral("je"), price},
            {QStringLiteral("jhdj"), row.field(QStringLiteral("jhdj")).asFloat()},
            {QStringLiteral("bzsm"), edit(QStringLiteral("Edit20"))->text()},
            {QStringLiteral("qx"), 1},
            {QStringLiteral("qxdw"), QString()},
            {QStringLiteral("pzwh"), QString()}};
}
