/*
 * A modal dialog that adds or modifies one customer or supplier, every table, column, caption and
 * message taken from the PartnerSide it is built with. openNew and openModify check the chosen
 * category or the current row, fill the boxes through prepareNew or prepareModify, and run the
 * dialog. The save validates the boxes, checks the code, then in one RunTransaction updates or
 * inserts the partner row, brings its opening-balance document in line through
 * OpeningBalance::write and calls PartnerBook::rechain, before reporting and refreshing the list.
 * bindPartner feeds the same boxes to both the insert and the update; TFormxzddgys and TFormxzddkh
 * are the editor with its side fixed.
 */
#include "partnereditor.h"

#include "categorypane.h"
#include "openingbalance.h"
#include "partnerside.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "core/failurereport.h"
#include "core/numberinput.h"
#include "core/partnerbook.h"
#include "core/pinyin.h"
#include "core/treeutils.h"
#include "platform/db/retry.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The most characters the remark keeps; limitLength enforces it.
constexpr int RemarkLength = 252;

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The remark holds at most RemarkLength characters, typed or pasted.
void limitLength(QPlainTextEdit *memo)
{
    // Cutting the text fires textChanged again, which then finds it short enough and stops: a
    // pasted text of 300 characters keeps its first 252, with the cursor at its end.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        if (text.size() > RemarkLength) {
            memo->setPlainText(text.left(RemarkLength));
            memo->moveCursor(QTextCursor::End);
        }
    });
}

} // namespace

CategoryChoice CategoryChoice::of(const CategoryPane &pane)
{
    // Indices are read from the pane's label texts; a text that is not a number gives 0.
    return {{pane.lblNodeIndex->text().toInt(), pane.lblNodeCaption->text()},
            {pane.lblParentIndex->text().toInt(), pane.lblParentCaption->text()}};
}

void PartnerEditor::openNew(const PartnerSide &side, QWidget *owner, const CategoryPane &pane)
{
    const CategoryChoice category = CategoryChoice::of(pane);
    // With no category chosen the editor does not open, as a new partner is inserted under that
    // category.
    if (!category.isChosen()) {
        Prompt::message(side.noCategory);
        return;
    }
    PartnerEditor editor(side, owner);
    editor.prepareNew(category);
    Prompt::execModal(&editor);
}

bool PartnerEditor::openModify(const PartnerSide &side, QWidget *owner, Dataset &rows)
{
    // False, with no dialog shown, when the rows are closed or empty, so the caller knows nothing
    // was opened.
    if (!rows.isActive() || rows.isEmpty())
        return false;
    PartnerEditor editor(side, owner);
    editor.prepareModify(rows);
    Prompt::execModal(&editor);
    return true;
}

PartnerEditor::PartnerEditor(const PartnerSide &side, QWidget *owner) : QDialog(owner), m_side(side)
{
    setObjectName(side.isCustomer() ? QStringLiteral("Formxzddkh") : QStringLiteral("Formxzddgys"));
    setWindowTitle(side.editorCaption);
    buildControls();
}

void PartnerEditor::buildControls()
{
    Edit1 = box(this, "Edit1");
    Edit2 = box(this, "Edit2");
    Edit3 = box(this, "Edit3");
    Edit4 = box(this, "Edit4");
    Edit5 = box(this, "Edit5");
    Edit6 = box(this, "Edit6");
    Edit7 = box(this, "Edit7");
    Edit8 = box(this, "Edit8");
    Edit9 = box(this, "Edit9");
    Edit10 = box(this, "Edit10");
    Edit11 = box(this, "Edit11");
    ezdbh = box(this, "ezdbh");
    // ezdbh holds the drawn code for autoCodeColumn; it stays hidden and is filled only by
    // SpeedButton1 or from a stored row, so a code typed by hand in new mode saves with it empty.
    ezdbh->setReadOnly(true);
    ezdbh->hide();
    // Digits and points only, as typed; the save checks that they make a number.
    Edit11->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit11));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    limitLength(Memo1);

    Label15 = new QLabel(QStringLiteral("类别名称："), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    lblNodeCaption = new QLabel(this);
    lblNodeCaption->setObjectName(QStringLiteral("lblNodeCaption"));
    SpeedButton1 =
        namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("自动生成编号"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this);
    // No button becomes the default on focus, so Enter in a box presses none of them.
    for (QPushButton *b : {SpeedButton1, BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    Guard::onClicked(SpeedButton1, this, &PartnerEditor::SpeedButton1Click);
    Guard::onClicked(BitBtn1, this, &PartnerEditor::BitBtn1Click);
    // 返回 rejects: the dialog closes, and only what earlier saves committed stays.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(Label15, 0, 0);
    grid->addWidget(lblNodeCaption, 0, 1);
    // One row per caption, in this order from grid row 1, with each side's own captions for code,
    // name, address and balance.
    const std::pair<QString, QWidget *> rows[] = {{m_side.codeLabel, Edit1},
                                                  {m_side.nameLabel, Edit2},
                                                  {QStringLiteral("联系人"), Edit3},
                                                  {m_side.addressLabel, Edit4},
                                                  {QStringLiteral("联系电话"), Edit5},
                                                  {QStringLiteral("传真号"), Edit6},
                                                  {QStringLiteral("开户银行"), Edit7},
                                                  {QStringLiteral("公司账号"), Edit8},
                                                  {QStringLiteral("税号"), Edit9},
                                                  {QStringLiteral("备注说明"), Memo1},
                                                  {QStringLiteral("当前积分"), Edit10},
                                                  {m_side.balanceLabel, Edit11}};
    // Row 0 holds the category caption, so the code box lands on row 1, where SpeedButton1 is
    // placed beside it.
    int row = 1;
    for (const auto &[caption, widget] : rows) {
        auto *label = new QLabel(caption, this);
        grid->addWidget(label, row, 0);
        grid->addWidget(widget, row, 1);
        // The points are kept, never typed here.
        if (widget == Edit10) {
            label->hide();
            widget->hide();
        }
        ++row;
    }
    grid->addWidget(SpeedButton1, 1, 2);
    grid->setColumnMinimumWidth(1, 260);

    auto *layout = new QVBoxLayout(this);
    // The dialog takes the layout's size, so hiding the category labels when modifying shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    // The code's button beside it, and "保存" straight after the last box.
    chainTabOrder({Edit1, SpeedButton1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9,
                   Memo1, Edit11, BitBtn1, BitBtn2});
    Memo1->setTabChangesFocus(true); // Enter makes a new line of the remark, Tab leaves it
    EnterNavigator::install(this);
}

void PartnerEditor::prepareNew(const CategoryChoice &category)
{
    // The category is kept for insert, which places the new partner under it; only this mode sets
    // it.
    m_category = category;
    m_modifying = false;
    lblNodeCaption->setText(category.node.Caption);
    ini();
    Edit1->setReadOnly(false);
    SpeedButton1->setEnabled(true);
}

void PartnerEditor::prepareModify(Dataset &row)
{
    // ini runs first, so Edit10 stays empty for a side without points.
    ini();
    m_modifying = true;
    Label15->hide();
    lblNodeCaption->hide();
    // The code cannot change in modify mode: it is the key the update's where clause uses.
    Edit1->setReadOnly(true);
    SpeedButton1->setEnabled(false);
    const std::pair<QLineEdit *, QString> fields[] = {
        {Edit1, m_side.account.partnerKey}, {Edit2, m_side.account.nameColumn},
        {Edit3, QStringLiteral("lxr")},     {Edit4, m_side.account.addressColumn},
        {Edit5, QStringLiteral("lxdh")},    {Edit6, QStringLiteral("czhm")},
        {Edit7, QStringLiteral("khyh")},    {Edit8, QStringLiteral("gszh")},
        {Edit9, QStringLiteral("gssh")},    {ezdbh, m_side.account.autoCodeColumn}};
    for (const auto &[edit, field] : fields)
        edit->setText(row.field(field).asString());
    Memo1->setPlainText(row.field(QStringLiteral("bzsm")).asString());
    // The stored balance is shown rounded to the cent.
    Edit11->setText(
        ValueText::number(Money::rounded(row.field(QStringLiteral("qcqkje")).asFloat())));
    if (m_side.hasPoints)
        Edit10->setText(ValueText::number(row.field(QStringLiteral("jf")).asFloat()));
}

void PartnerEditor::ini()
{
    for (QLineEdit *e :
         {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, ezdbh})
        e->clear();
    Memo1->clear();
    // The balance box starts at "0", so an untouched box saves no opening document.
    Edit11->setText(QStringLiteral("0"));
}

void PartnerEditor::SpeedButton1Click()
{
    // Both the code box and the hidden ezdbh get the drawn code; editing the code afterwards
    // leaves ezdbh with the drawn value.
    const QString code = m_side.newCode();
    Edit1->setText(code);
    ezdbh->setText(code);
}

// An empty or blank box is set to "0" before reading, so a cleared balance saves as 0 rather than
// being refused.
bool PartnerEditor::readNumber(QLineEdit *box, const QString &label, double *value)
{
    if (box->text().trimmed().isEmpty())
        box->setText(QStringLiteral("0"));
    return ReadNumberBox(box, label, value);
}

void PartnerEditor::BitBtn1Click()
{
    const QString code = Edit1->text();
    if (code.trimmed().isEmpty()) {
        Prompt::message(m_side.emptyCode);
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        Prompt::message(m_side.emptyName);
        return;
    }
    double points = 0;
    double balance = 0;
    // Points are read only for a side that has them, and a points box that fails stops the save
    // before the balance is read.
    if ((m_side.hasPoints && !readNumber(Edit10, QStringLiteral("当前积分"), &points)) ||
        !readNumber(Edit11, m_side.balanceLabel, &balance))
        return;
    // An opening debt is money owed: kept in whole cents, as every debt counts it.
    balance = Money::rounded(balance);

    // A partner another workstation deleted meanwhile stays deleted.
    const QString gone = QStringLiteral("记录已被其他用户修改或删除，请重新打开！");
    const bool exists = codeExists(code);
    if (m_modifying && !exists) {
        Prompt::message(gone);
        return;
    }
    // In new mode an existing code becomes an update of that partner once the user agrees, and the
    // end reports a modify.
    if (exists && Prompt::question(m_side.sameCodeQuestion) != Prompt::Yes)
        return;
    // Another workstation's save may take the opening document's number meanwhile: the save
    // starts again and draws the next.
    enum class Outcome { Saved, Gone, CategoryGone };
    Outcome outcome;
    try {
        outcome = RunTransaction(*dbhouse->adoconn, [&] {
            // The code is checked again inside the transaction, since it may have gone between the
            // question and now.
            if (exists && !codeExists(code))
                return Outcome::Gone;
            if (exists)
                update(code, balance);
            else if (!insert(code, balance, points))
                return Outcome::CategoryGone;
            // The document is written in the same transaction as the partner row, from the boxes'
            // current texts and the rounded balance.
            OpeningBalance::write(
                m_side, {code, Edit2->text(), Edit4->text(), Edit3->text(), Edit5->text()},
                balance);
            PartnerBook::rechain(m_side.account, code);
            return Outcome::Saved;
        });
    } catch (const DbError &error) {
        // The partner's row is what a document's save holds.
        if (!error.isLockTimeout())
            throw;
        Prompt::message(PartnerBusyMessage());
        return;
    }
    if (outcome == Outcome::Gone) {
        Prompt::message(gone);
        return;
    }
    if (outcome == Outcome::CategoryGone) {
        Prompt::message(CategoryAncestry::goneMessage(m_category.node.Caption));
        return;
    }
    // A modify closes the dialog; a new partner clears the boxes and keeps it open, with the same
    // category, for the next one.
    if (exists) {
        Prompt::message(QStringLiteral("修改成功！"));
        accept();
    } else {
        ini();
        Prompt::message(QStringLiteral("新增成功！"));
        Edit1->setFocus(Qt::OtherFocusReason); // the next partner is typed at once
    }
    // Only a save that ended Saved reaches the refresh.
    refreshList();
}

bool PartnerEditor::codeExists(const QString &code)
{
    // Shares dbhouse->qcx with OpeningBalance::write and the ancestry lookup, so the dataset is
    // closed both before and after use.
    Dataset *q = dbhouse->qcx;
    q->close();
    q->setSql(QStringLiteral("select count(*) as expr1001 from ") + m_side.account.partnerTable +
              QStringLiteral(" where ") + m_side.account.partnerKey + QStringLiteral("= :code "));
    q->setParameter(QStringLiteral("code"), code);
    q->open();
    const bool exists = q->field(QStringLiteral("expr1001")).asInteger() != 0;
    q->close();
    return exists;
}

// The points are left out: a sale, the login or the points dialog may have changed them since
// the editor read them.
void PartnerEditor::update(const QString &code, double balance)
{
    const QString &n = m_side.account.nameColumn;
    const QString &a = m_side.account.addressColumn;
    const QString &z = m_side.account.autoCodeColumn;
    Dataset *q = dbhouse->qin;
    q->close();
    // Every column bindPartner binds is set, qcqkje included, while the category columns and the
    // points stay as stored.
    q->setSql(QStringLiteral("update ") + m_side.account.partnerTable + QStringLiteral("  set ") +
              n + QStringLiteral("= :") + n + QLatin1Char(',') + a + QStringLiteral("= :") + a +
              QStringLiteral(",lxr= :lxr,pyzjh= :pyzjh,lxdh= :lxdh  ,bzsm= :bzsm,khyh= :khyh,"
                             "gszh= :gszh,gssh= :gssh,czhm= :czhm,") +
              z + QStringLiteral("= :") + z + QStringLiteral(",qcqkje= :qcqkje where ") +
              m_side.account.partnerKey + QStringLiteral("= :code  "));
    bindPartner(*q, code, balance);
    q->execute();
}

bool PartnerEditor::insert(const QString &code, double balance, double points)
{
    // No ancestry means the category was not found; nothing is inserted and the save reports the
    // category as gone.
    const std::optional<CategoryAncestry> ancestry =
        CategoryAncestry::Of(*dbhouse->qcx, m_side.categoryTable, m_category.node.ID,
                             m_category.parent.ID, m_category.node.Caption);
    if (!ancestry)
        return false;
    QString columns = m_side.account.partnerKey + QLatin1Char(',') + m_side.account.nameColumn +
                      QLatin1Char(',') + m_side.account.addressColumn +
                      QStringLiteral(",lxr,pyzjh,lxdh,lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,fid7,"
                                     "fid8,bzsm,khyh,gszh,gssh,czhm,") +
                      m_side.account.autoCodeColumn;
    QString values = QStringLiteral(":code,:") + m_side.account.nameColumn + QStringLiteral(",:") +
                     m_side.account.addressColumn +
                     QStringLiteral(",:lxr,:pyzjh,:lxdh,:lb,:jiid,:fid,:fid2,:fid3,:fid4,:fid5,"
                                    ":fid6,:fid7,:fid8,:bzsm,:khyh,:gszh,:gssh,:czhm,:") +
                     m_side.account.autoCodeColumn;
    const PartnerAccount &account = m_side.account;
    // A customer starts with his points and no documents or receipts.
    const QStringList started = {QStringLiteral("jf"), account.totalColumn, account.paidColumn};
    // Only sides with points get the three extra columns: a customer's list ends with
    // ",jf,<total>,<paid>" and its values with ",:jf,:<total>,:<paid>".
    if (m_side.hasPoints) {
        columns += QLatin1Char(',') + started.join(QLatin1Char(','));
        values += QStringLiteral(",:") + started.join(QStringLiteral(",:"));
    }
    Dataset *q = dbhouse->qin;
    q->close();
    // qcqkje closes both lists, after the optional point columns.
    q->setSql(QStringLiteral("insert into ") + m_side.account.partnerTable + QLatin1Char('(') +
              columns + QStringLiteral(",qcqkje) values(") + values + QStringLiteral(",:qcqkje)"));
    bindPartner(*q, code, balance);
    // The ancestry binds its own parameters on the same statement before it runs.
    ancestry->bindTo(*q);
    if (m_side.hasPoints) {
        q->setParameter(QStringLiteral("jf"), points);
        q->setParameter(account.totalColumn, 0);
        q->setParameter(account.paidColumn, 0);
    }
    q->execute();
    return true;
}

void PartnerEditor::bindPartner(Dataset &statement, const QString &code, double balance)
{
    // The parameters of the name and address columns are named after those columns, as both
    // statements name them; the initials are derived from the name.
    statement.setParameter(QStringLiteral("code"), code);
    statement.setParameter(m_side.account.nameColumn, Edit2->text());
    statement.setParameter(m_side.account.addressColumn, Edit4->text());
    statement.setParameter(QStringLiteral("lxr"), Edit3->text());
    statement.setParameter(QStringLiteral("pyzjh"), GetPinyinInitials(Edit2->text()));
    statement.setParameter(QStringLiteral("lxdh"), Edit5->text());
    statement.setParameter(QStringLiteral("bzsm"), Memo1->toPlainText());
    statement.setParameter(QStringLiteral("khyh"), Edit7->text());
    statement.setParameter(QStringLiteral("gszh"), Edit8->text());
    statement.setParameter(QStringLiteral("gssh"), Edit9->text());
    // Edit6, the 传真号 box, feeds czhm.
    statement.setParameter(QStringLiteral("czhm"), Edit6->text());
    statement.setParameter(m_side.account.autoCodeColumn, ezdbh->text());
    statement.setParameter(QStringLiteral("qcqkje"), balance);
}

// After the save was reported: a list that cannot be read again says so on its own.
void PartnerEditor::refreshList()
{
    DataHub::refresh(m_side.listModel);
}

// The supplier editor: PartnerEditor with the supplier side fixed.
TFormxzddgys::TFormxzddgys(QWidget *owner) : PartnerEditor(PartnerSide::supplier(), owner) {}

// The customer editor: PartnerEditor with the customer side fixed.
TFormxzddkh::TFormxzddkh(QWidget *owner) : PartnerEditor(PartnerSide::customer(), owner) {}
