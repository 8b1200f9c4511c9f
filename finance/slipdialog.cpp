/*
 * Builds the entry dialog for a stand-alone receipt on the customer side or a payment on the
 * supplier side. Two thin subclasses bind it to a side and to the list that is reopened after each
 * save. The hidden ini button resets the slip: iniClick draws a new slip number, sets today's date
 * and loads the settlement methods from dd_fzb. Saving checks the boxes through readInput, stores
 * one free ledger entry through SaveOrAsk using save tokens, and then resets the slip for the next
 * entry. The "选择" and ">>>" buttons fill the summary and the partner from look-ups in shared
 * datasets.
 */
#include "slipdialog.h"

#include "partylookup.h"

#include "ledgerbook.h"
#include "statementside.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/numberinput.h"
#include "core/pickdate.h"
#include "documents/brokensave.h"
#include "masterdata/dczyxx.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/valuerange.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the receipt and the payment slip call things.
struct SlipTexts
{
    QString caption;
    QString amount;
    QString date;
    QString group;
    QString code;
    QString name;
};

// Both text sets are function statics, built once and returned by reference, so the reference
// stays valid for the whole program.
const SlipTexts &textsOf(const StatementSide &side)
{
    static const SlipTexts receipt{QStringLiteral("新增收入"), QStringLiteral("收入金额"),
                                   QStringLiteral("登记日期"), QStringLiteral("客户信息（必填）"),
                                   QStringLiteral("客户编号"), QStringLiteral("客户名称")};
    static const SlipTexts payment{
        QStringLiteral("新增支出"),   QStringLiteral("支出金额"),
        QStringLiteral("日期"),       QStringLiteral("供应商信息（必填）"),
        QStringLiteral("供应商编号"), QStringLiteral("供应商名称")};
    return side.side == Side::Customer ? receipt : payment;
}

} // namespace

SlipDialog::SlipDialog(QWidget *owner, const StatementSide &side, Dataset *list)
    : QDialog(owner), m_side(side), m_list(list)
{
    setWindowTitle(textsOf(side).caption);
    buildControls();
}

void SlipDialog::buildControls()
{
    const SlipTexts &texts = textsOf(m_side);
    // edjh holds the number drawn by iniClick. It is hidden and read-only, so the number is only
    // seen in the save message.
    edjh = namedEdit(QStringLiteral("edjh"), this);
    edjh->setReadOnly(true);
    edjh->hide();
    Edit1 = namedEdit(QStringLiteral("Edit1"), this);
    Edit2 = namedEdit(QStringLiteral("Edit2"), this);
    Edit3 = namedEdit(QStringLiteral("Edit3"), this);
    Edit4 = namedEdit(QStringLiteral("Edit4"), this);
    Edit5 = namedEdit(QStringLiteral("Edit5"), this);
    Edit6 = namedEdit(QStringLiteral("Edit6"), this);
    Edit7 = namedEdit(QStringLiteral("Edit7"), this);
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->setEditable(true);
    ComboBox5->setMaxVisibleItems(18);

    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral(">>>"), this);
    BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("选择"), this);
    BitBtn5 = namedButton(QStringLiteral("BitBtn5"), QStringLiteral(">>>"), this);
    // ini is hidden, so its click reaches iniClick only when triggered from code.
    ini = namedButton(QStringLiteral("ini"), QStringLiteral("ini"), this);
    ini->hide();
    // With autoDefault off, no button becomes the dialog's default, so Enter is left to
    // EnterNavigator for moving between boxes.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        b->setAutoDefault(false);

    Guard::onClicked(ini, this, &SlipDialog::iniClick);
    Guard::onClicked(BitBtn1, this, &SlipDialog::BitBtn1Click);
    Guard::onClicked(BitBtn3, this, &SlipDialog::BitBtn3Click);
    Guard::onClicked(BitBtn4, this, &SlipDialog::BitBtn4Click);
    Guard::onClicked(BitBtn5, this, &SlipDialog::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("摘要"), this), 0, 0);
    entry->addWidget(Edit1, 0, 1);
    entry->addWidget(BitBtn4, 0, 2);
    entry->addWidget(new QLabel(texts.amount, this), 1, 0);
    entry->addWidget(Edit2, 1, 1);
    entry->addWidget(new QLabel(texts.date, this), 2, 0);
    entry->addWidget(Edit3, 2, 1);
    entry->addWidget(BitBtn3, 2, 2);
    entry->addWidget(new QLabel(QStringLiteral("结算方式"), this), 3, 0);
    entry->addWidget(ComboBox5, 3, 1);
    entry->addWidget(new QLabel(QStringLiteral("手工单据号"), this), 4, 0);
    entry->addWidget(Edit6, 4, 1);

    GroupBox1 = new QGroupBox(texts.group, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *partner = new QGridLayout(GroupBox1);
    partner->addWidget(new QLabel(texts.code, GroupBox1), 0, 0);
    partner->addWidget(Edit4, 0, 1);
    partner->addWidget(BitBtn5, 0, 2);
    partner->addWidget(new QLabel(texts.name, GroupBox1), 1, 0);
    partner->addWidget(Edit5, 1, 1);
    partner->addWidget(new QLabel(QStringLiteral("联系电话"), GroupBox1), 2, 0);
    partner->addWidget(Edit7, 2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(entry);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    // The phrase look-up comes after the buttons, so that the amount follows the summary.
    chainTabOrder({Edit1, Edit2, Edit3, BitBtn3, ComboBox5, Edit6, Edit4, BitBtn5, Edit5, Edit7,
                   BitBtn1, BitBtn2, BitBtn4});
    EnterNavigator::install(this);
    // Enter in the partner code box runs the same look-up as its ">>>" button.
    EnterNavigator::lookUpOnEnter(Edit4, Guard::guarded([this] { BitBtn5Click(); }));
}

void SlipDialog::iniClick()
{
    // This is only the proposed number. A save may store the entry under another number, and
    // BitBtn1Click then reports both.
    edjh->setText(NewPaymentNumber());
    for (QLineEdit *box : {Edit1, Edit2, Edit4, Edit5, Edit6, Edit7})
        box->clear();
    Edit3->setText(ValueText::date(QDate::currentDate()));

    Dataset *qcx = dbhouse->qcx;
    qcx->close();
    // The settlement methods are the dd_fzb rows tagged "付款方式", in nr order. qcx is a shared
    // dataset, so it is closed again once the combo box is filled.
    qcx->setSql(QStringLiteral("select * from dd_fzb where bz= :bz order by nr "));
    qcx->setParameter(QStringLiteral("bz"), QStringLiteral("付款方式"));
    qcx->open();
    ComboBox5->clear();
    for (qcx->first(); !qcx->eof(); qcx->next())
        ComboBox5->addItem(qcx->field(QStringLiteral("nr")).asString());
    qcx->close();
    // Cash is set as the text even when it is not a listed item, which works because the combo box
    // is editable.
    ComboBox5->setEditText(QStringLiteral("现金"));
}

bool SlipDialog::readInput(double *amount, QDate *date)
{
    const SlipTexts &texts = textsOf(m_side);
    // The boxes are checked in this order, so the first empty one gets the message and the focus.
    // The amount is checked last even though it is the second box on screen.
    const QList<std::pair<QLineEdit *, QString>> required{
        {Edit1, QStringLiteral("摘要不能为空！")},
        {Edit3, QStringLiteral("登记日期不能为空！")},
        {Edit4, texts.code + QStringLiteral("不能为空！")},
        {Edit2, texts.amount + QStringLiteral("不能为空！")}};
    for (const auto &[box, message] : required) {
        if (box->text().trimmed().isEmpty()) {
            Prompt::message(message);
            box->setFocus();
            return false;
        }
    }
    // When ReadNumberBox returns false, readInput stops without a message of its own.
    if (!ReadNumberBox(Edit2, texts.amount, amount))
        return false;
    bool ok = false;
    *date = ValueText::toDate(Edit3->text(), &ok);
    // A date that parses is still refused when ValueRange::checkDate returns a message. An empty
    // refusal means the date is accepted.
    const QString refusal =
        ok ? ValueRange::checkDate(*date, texts.date)
           : texts.date + QStringLiteral("不是有效的日期，请按“2024-05-10”的格式输入！");
    if (!refusal.isEmpty()) {
        Prompt::message(refusal);
        Edit3->setFocus();
        return false;
    }
    return true;
}

void SlipDialog::BitBtn1Click()
{
    FreeLedgerEntry entry;
    if (!readInput(&entry.hkje, &entry.djrq))
        return;
    entry.zddh = edjh->text();
    entry.sgdh = Edit6->text();
    entry.zy = Edit1->text();
    entry.czy = OperatorCode;
    entry.lxdh = Edit7->text();
    entry.khmc = Edit5->text();
    entry.khbh = Edit4->text();
    entry.skfs = ComboBox5->currentText();
    // Tokens pile up across presses that were not known to store anything, and they are cleared
    // only after a confirmed store below.
    m_saveTokens.append(NewSaveToken());
    bool asked = false;
    // The first callback performs the save. The second looks up, by partner code and tokens, what
    // was stored. asked is set when that second path was taken, and it adds the reconnection note
    // to the message.
    const std::optional<QString> stored = SaveOrAsk(
        QStringLiteral("本条记录"), m_saveTokens,
        [&] { return SaveFreeLedgerEntry(m_side, entry, m_saveTokens); },
        [&] { return StoredFreeLedgerEntry(m_side, entry.khbh, m_saveTokens); }, &asked);
    // When nothing is known to be stored, the boxes and tokens are kept so the operator can press
    // save again.
    if (!stored)
        return;
    const QString said =
        asked ? QStringLiteral("（保存时与服务器的连接中断，已重新连接确认）") : QString();
    m_saveTokens.clear();
    AddSummaryPhrase(entry.zy);
    // The caller's list is reopened only when it is already active, so the new row shows up
    // without opening a list that was closed.
    if (m_list && m_list->isActive())
        m_list->reopen();
    iniClick();
    // The stored number can differ from the drawn one. If the drawn number A was taken and the
    // entry was stored as B, the message names both A and B.
    if (*stored == entry.zddh)
        Prompt::message(QStringLiteral("数据保存成功！") + said);
    else
        Prompt::message(QStringLiteral("数据保存成功！编号%1已被占用，本条记录的编号为：%2")
                            .arg(entry.zddh, *stored) +
                        said);
}

void SlipDialog::BitBtn3Click()
{
    PickDateInto(Edit3, this);
}

void SlipDialog::BitBtn4Click()
{
    // SearchSummaryPhrases leaves its rows in the shared qcwzy dataset, which is read here and
    // then closed. No match or a cancelled picker leaves the summary as it was typed.
    SearchSummaryPhrases(Edit1->text());
    Dataset *q = dbhouse->qcwzy;
    const int found = q->recordCount();
    if (found == 1) {
        Edit1->setText(q->field(QStringLiteral("zymc")).asString());
    } else if (found > 1) {
        TFormdczyxx picker(this);
        if (Prompt::execModal(&picker) == Prompt::Yes)
            Edit1->setText(q->field(QStringLiteral("zymc")).asString());
    }
    q->close();
}

void SlipDialog::fillPartner(const ChosenParty &party)
{
    Edit4->setText(party.code);
    Edit5->setText(party.name);
    Edit7->setText(party.phone);
    // Once the partner is filled, focus moves on to the phone box.
    Edit7->setFocus();
}

void SlipDialog::BitBtn5Click()
{
    // A cancelled choice among several leaves the boxes and focus unchanged. No match at all moves
    // the focus to the name box so the name can be typed by hand.
    const PartyLookup found = LookUpParty(this, m_side, Edit4->text());
    if (found.chosen)
        fillPartner(*found.chosen);
    else if (!found.matched)
        Edit5->setFocus();
}

// The receipt slip reopens qsrcx after each save, and the payment slip below reopens qzccx.
TFormxzsr::TFormxzsr(QWidget *owner)
    : SlipDialog(owner, StatementSide::of(Side::Customer), dbhouse->qsrcx)
{
    setObjectName(QStringLiteral("Formxzsr"));
}

TFormxzzc::TFormxzzc(QWidget *owner)
    : SlipDialog(owner, StatementSide::of(Side::Supplier), dbhouse->qzccx)
{
    setObjectName(QStringLiteral("Formxzzc"));
}
