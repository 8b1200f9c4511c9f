/*
 * Manages the operator table userk through the shared dataset dbhouse->quserk. The grid lists its
 * rows, and a click or key fills the code, name and ID boxes; typing in a box marks the shown row
 * as Changed or, with no row, starts a New one. Saving checks the boxes, the uniqueness of ID,
 * name and code and the administrator rule, asks for a password, then writes the pending row and
 * moves grants in one transaction before reloading. Deletion, password change, data scope and
 * rename act on stored rows through their own statements. The m_loading flag silences the
 * dataset's current-row signal while this code moves the dataset itself.
 */
#include "user.h"

#include "dialog.h"
#include "fwts.h"
#include "grants.h"
#include "mmlr1.h"
#include "operatorcolumns.h"
#include "xgxm.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "core/keyfilter.h"
#include "core/listdelete.h"
#include "core/partneraccount.h"
#include "platform/db/shownrow.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/security/passwordhash.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

Tuserfm *userfm = nullptr;

namespace {

// The code of the row clicked last, trimmed and in capitals; it outlives the window.
QString selectedCode;

bool isAdministrator(const QString &code)
{
    // Trimmed and case-insensitive, so " Admin " counts as the administrator.
    return code.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

// Whether a row of userk other than the operator `ownCode` (none: any row) holds the value the
// statement looks for.
bool heldByAnother(const QString &sql, const QString &parameter, const QString &value,
                   const QString &ownCode)
{
    // Uses the shared qy dataset and closes it before and after, so whatever qy held before a call
    // is gone.
    Dataset *qy = dbhouse->qy;
    qy->close();
    qy->setSql(sql);
    qy->setParameter(parameter, value);
    qy->open();
    bool held = false;
    // The loop stops at the first row that counts. A row whose dm equals ownCode ignoring case,
    // e.g. "a01" for "A01", never counts.
    for (qy->first(); !qy->eof() && !held; qy->next())
        held =
            ownCode.isEmpty() ||
            qy->field(QStringLiteral("dm")).asString().compare(ownCode, Qt::CaseInsensitive) != 0;
    qy->close();
    return held;
}

bool nameOnDocuments(const QString &name)
{
    Dataset *qy = dbhouse->qy;
    // The name counts as carried if the header table of the supplier, customer or employee
    // accounts has a row whose czy equals it; the first hit ends the search.
    for (const PartnerAccount *side :
         {&PartnerAccount::supplier(), &PartnerAccount::customer(), &PartnerAccount::employee()}) {
        qy->close();
        qy->setSql(
            QStringLiteral("select czy from %1 where czy= :czy limit 1").arg(side->headerTable));
        qy->setParameter(QStringLiteral("czy"), name);
        qy->open();
        const bool carried = !qy->isEmpty();
        qy->close();
        if (carried)
            return true;
    }
    return false;
}

// Why a name cannot be the operator's, or nothing: the data scope tells operators apart by
// name, and "所有" there stands for every operator.
QString nameRefusal(const QString &name, const QString &ownCode)
{
    if (name.trimmed() == QStringLiteral("所有"))
        return QStringLiteral("用户姓名不能为“所有”！");
    if (heldByAnother(QStringLiteral("select * from userk where loginuser= :loginuser"),
                      QStringLiteral("loginuser"), name, ownCode))
        return QStringLiteral("用户姓名不能重复！");
    // Documents keep their maker's name, and the data scope finds an operator's own by it: a
    // name they carry stays with the operator who holds it, or with none once renamed.
    if (!heldByAnother(QStringLiteral("select * from userk where loginuser= :loginuser"),
                       QStringLiteral("loginuser"), name, QString()) &&
        nameOnDocuments(name))
        return QStringLiteral("该姓名已记录在其他操作员录入的单据上，不能使用！");
    // Example: an operator keeping their own name finds it held by the third check, which passes
    // an empty own code so any row counts, and the document search is skipped. A new name that
    // only documents carry is refused.
    return {};
}

void selectText(QComboBox *box, const QString &text)
{
    // A text not in the box gives index -1, which leaves nothing chosen.
    box->setCurrentIndex(box->findText(text));
}

} // namespace

Tuserfm::Tuserfm() : MdiForm(userfm, QStringLiteral("用户管理"))
{
    setObjectName(QStringLiteral("userfm"));
    buildControls();
    // Runs only after every control exists, since it fills the boxes and combo boxes.
    Guard::run([this] { FormShow(); });
}

void Tuserfm::buildControls()
{
    spSkinButton1 = namedButton(QStringLiteral("spSkinButton1"), QStringLiteral("新增"), this);
    spSkinButton2 = namedButton(QStringLiteral("spSkinButton2"), QStringLiteral("修改"), this);
    spSkinButton3 = namedButton(QStringLiteral("spSkinButton3"), QStringLiteral("删除"), this);
    spSkinButton4 = namedButton(QStringLiteral("spSkinButton4"), QStringLiteral("取消"), this);
    spSkinButton5 = namedButton(QStringLiteral("spSkinButton5"), QStringLiteral("保存"), this);
    spSkinButton6 = namedButton(QStringLiteral("spSkinButton6"), QStringLiteral("密码修改"), this);
    spSkinButton7 = namedButton(QStringLiteral("spSkinButton7"), QStringLiteral("返回"), this);
    spSkinButton8 =
        namedButton(QStringLiteral("spSkinButton8"), QStringLiteral("修改管理范围"), this);
    spSkinButton11 =
        namedButton(QStringLiteral("spSkinButton11"), QStringLiteral("修改操作员姓名"), this);

    DBEdit1 = namedEdit(QStringLiteral("DBEdit1"), this);
    DBEdit2 = namedEdit(QStringLiteral("DBEdit2"), this);
    DBEdit3 = namedEdit(QStringLiteral("DBEdit3"), this);
    DBEdit1->setMaxLength(OperatorColumns::CodeLength);
    DBEdit2->setMaxLength(OperatorColumns::NameLength);
    // Typed IDs get the numeric key filter; saving further demands exactly three characters.
    KeyFilter::numeric(DBEdit3);
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBEdit3}) {
        e->installEventFilter(this);
        // textEdited fires for the user's typing only, not for setText, so filling the boxes from
        // a row marks nothing pending.
        connect(e, &QLineEdit::textEdited, this, [this] { boxEdited(); });
    }
    // textChanged also fires when setText or clear changes the text, so lockCode decides the code
    // box's read-only state again each time.
    connect(DBEdit1, &QLineEdit::textChanged, this, [this] { lockCode(); });

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(OperatorScopes());
    ComboBox1->setCurrentIndex(-1);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Hidden, yet its current text is what writePending stores as ckmc.
    ComboBox2->hide();

    DBGrid1 = new ListGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{.fieldName = QStringLiteral("dm"),
                          .title = QStringLiteral("用户代码"),
                          .width = 100,
                          .sortable = false},
                         {.fieldName = QStringLiteral("loginuser"),
                          .title = QStringLiteral("用户姓名"),
                          .width = 120,
                          .sortable = false},
                         {.fieldName = QStringLiteral("userid"),
                          .title = QStringLiteral("用户ID"),
                          .width = 80,
                          .sortable = false},
                         {.fieldName = QStringLiteral("grant1"),
                          .title = QStringLiteral("管理数据范围"),
                          .width = 140,
                          .sortable = false}});
    DBGrid1->setDataset(dbhouse->quserk);
    connect(DBGrid1, &ListGrid::cellClicked, this, [this] { DBGrid1CellClick(); });
    // A row reached by the keys is chosen as a clicked one is.
    connect(dbhouse->quserk, &Dataset::currentChanged, this, [this] {
        // The flag is set during reload, locateChangedRow, writePending and deletion, so moving
        // the dataset there does not discard the pending state.
        if (!m_loading)
            DBGrid1CellClick();
    });
    // Keys of the grid's view go through eventFilter to gridKey.
    DBGrid1->view()->installEventFilter(this);

    N1 = new QAction(QStringLiteral("密码修改"), this);
    N1->setObjectName(QStringLiteral("N1"));
    addAction(N1);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    Guard::onClicked(spSkinButton1, this, &Tuserfm::spSkinButton1Click);
    Guard::onClicked(spSkinButton2, this, &Tuserfm::spSkinButton2Click);
    Guard::onClicked(spSkinButton3, this, &Tuserfm::spSkinButton3Click);
    Guard::onClicked(spSkinButton4, this, &Tuserfm::spSkinButton4Click);
    Guard::onClicked(spSkinButton5, this, &Tuserfm::spSkinButton5Click);
    Guard::onClicked(spSkinButton6, this, &Tuserfm::spSkinButton6Click);
    Guard::onClicked(spSkinButton8, this, &Tuserfm::spSkinButton8Click);
    Guard::onClicked(spSkinButton11, this, &Tuserfm::spSkinButton11Click);
    connect(spSkinButton7, &QPushButton::clicked, this, &QWidget::close);
    connect(N1, &QAction::triggered, this, Guard::guarded([this] { spSkinButton6Click(); }));

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {spSkinButton1, spSkinButton2, spSkinButton3, spSkinButton4,
                           spSkinButton5, spSkinButton6, spSkinButton7})
        commands->addWidget(b);
    commands->addStretch();

    auto *administrator = new QLabel(
        QStringLiteral("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改"), this);
    administrator->setStyleSheet(QStringLiteral("color: red"));
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户代号:"), this), 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("用户姓名:"), this), 1, 0);
    fields->addWidget(DBEdit2, 1, 1);
    fields->addWidget(spSkinButton11, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("用户ID"), this), 2, 0);
    fields->addWidget(DBEdit3, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("注：用户ID号不能有重复！"), this), 2, 2);
    fields->addWidget(new QLabel(QStringLiteral("数据管理范围"), this), 3, 0);
    fields->addWidget(ComboBox1, 3, 1);
    fields->addWidget(spSkinButton8, 3, 2);
    fields->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(page());
    layout->addLayout(commands);
    layout->addWidget(administrator);
    layout->addLayout(fields);
    layout->addWidget(
        new QLabel(QStringLiteral("输入用户ID后请直接回车或点上面的“保存”按钮！"), this));
    layout->addWidget(
        new QLabel(QStringLiteral("提示：设置好后，请先退出软件，再进入设置生效！"), this));
    layout->addWidget(DBGrid1, 1);
}

void Tuserfm::FormShow()
{
    // Reloads first, then starts a new row, so the window opens with empty boxes and New pending.
    reload();
    spSkinButton1Click();

    ComboBox2->clear();
    Dataset *qcx = dbhouse->qcx;
    qcx->close();
    // The hidden ComboBox2 lists every name of dd_ckmcb in order. It then shows the one in
    // GlobalSettings->str_ckmc, or nothing if that is not listed.
    qcx->setSql(QStringLiteral("select * from dd_ckmcb order by ckmc "));
    qcx->open();
    for (qcx->first(); !qcx->eof(); qcx->next())
        ComboBox2->addItem(qcx->field(QStringLiteral("ckmc")).asString());
    qcx->close();
    selectText(ComboBox2, GlobalSettings->str_ckmc);
}

void Tuserfm::formClose()
{
    dbhouse->quserk->close();
}

void Tuserfm::lockCode()
{
    // Read-only exactly while the box holds admin in any case with any surrounding spaces; any
    // other text makes it writable.
    DBEdit1->setReadOnly(DBEdit1->text().trimmed().toUpper() == QLatin1String("ADMIN"));
}

void Tuserfm::setNameAndCodeWritable(bool writable)
{
    DBEdit1->setReadOnly(!writable);
    DBEdit2->setReadOnly(!writable);
}

// Typing into a box starts changing the row shown, or a new row when the list is empty.
void Tuserfm::boxEdited()
{
    // Only the first edit decides: once Changed or New, later typing leaves the state and the
    // remembered code alone.
    if (m_pending != Pending::None)
        return;
    Dataset *q = dbhouse->quserk;
    if (q->isActive() && q->recNo() >= 0) {
        m_pending = Pending::Changed;
        // m_changedKey keeps the stored code, so the row can still be found and its grants moved
        // after the code box is retyped.
        m_changedKey = q->field(QStringLiteral("dm")).asString();
    } else {
        m_pending = Pending::New;
    }
}

void Tuserfm::showCurrentRow()
{
    Dataset *q = dbhouse->quserk;
    // With no open dataset or no current row, every box is emptied.
    const bool row = q->isActive() && q->recNo() >= 0;
    DBEdit1->setText(row ? q->field(QStringLiteral("dm")).asString() : QString());
    DBEdit2->setText(row ? q->field(QStringLiteral("loginuser")).asString() : QString());
    DBEdit3->setText(row ? q->field(QStringLiteral("userid")).asString() : QString());
}

void Tuserfm::discard()
{
    m_pending = Pending::None;
    m_changedKey.clear();
}

void Tuserfm::reload()
{
    {
        // Closing and reopening quserk moves its current row. The flag keeps that from running
        // DBGrid1CellClick, and the boxes are refilled once after the flag is restored.
        QScopedValueRollback loading(m_loading, true);
        discard();
        dbhouse->quserk->close();
        dbhouse->quserk->open();
    }
    showCurrentRow();
}

void Tuserfm::DBGrid1CellClick()
{
    Dataset *q = dbhouse->quserk;
    // With no rows, the boxes, combo boxes and pending state stay as they are; otherwise choosing
    // a row drops any unsaved typing.
    if (!q->isActive() || q->isEmpty())
        return;
    discard();
    selectedCode = q->field(QStringLiteral("dm")).asString().trimmed().toUpper();
    showCurrentRow();
    DBEdit1->setReadOnly(selectedCode == QLatin1String("ADMIN"));
    // Both combo boxes show the row's stored grant1 and ckmc, or nothing when the stored text is
    // not listed.
    selectText(ComboBox1, q->field(QStringLiteral("grant1")).asString());
    selectText(ComboBox2, q->field(QStringLiteral("ckmc")).asString());
}

void Tuserfm::spSkinButton1Click()
{
    setNameAndCodeWritable(true);
    discard();
    m_pending = Pending::New;
    // Clearing the code box, when it held text, runs lockCode, which leaves it writable.
    DBEdit1->clear();
    DBEdit2->clear();
    DBEdit3->clear();
    DBEdit2->setFocus();
}

void Tuserfm::spSkinButton2Click()
{
    // Refused when either the code box or the last chosen row is the administrator. Otherwise only
    // the two boxes open, and the pending state waits for typing.
    if (DBEdit1->text().trimmed().toUpper() == QLatin1String("ADMIN") ||
        selectedCode == QLatin1String("ADMIN")) {
        DBEdit1->setReadOnly(true);
        Prompt::message(QStringLiteral("超级用户不能修改！"));
        return;
    }
    setNameAndCodeWritable(true);
}

void Tuserfm::spSkinButton4Click()
{
    // Pending work is dropped and the stored row shown again. A box left empty because no row is
    // current opens again, so a new row can be typed.
    setNameAndCodeWritable(false);
    discard();
    showCurrentRow();
    for (QLineEdit *e : {DBEdit1, DBEdit2})
        if (e->text().isEmpty())
            e->setReadOnly(false);
}

void Tuserfm::refuseBox(QLineEdit *box, const QString &message)
{
    Prompt::hint(message);
    box->setFocus();
}

// Whether a row other than the pending one holds the value the statement looks for.
bool Tuserfm::usedByAnother(const QString &sql, const QString &parameter, const QString &value)
{
    return heldByAnother(sql, parameter, value, pendingCode());
}

QString Tuserfm::pendingCode() const
{
    // For a new row no code is the row's own, so any matching row counts as another.
    return m_pending == Pending::Changed ? m_changedKey : QString();
}

void Tuserfm::spSkinButton5Click()
{
    // The checks run in order and stop at the first failure: scope, code, name, ID and its length,
    // ID uniqueness, name refusal, administrator code, password, and finally the row and code
    // check.
    if (ComboBox1->currentText().isEmpty()) {
        Prompt::hint(QStringLiteral("数据管理范围不能为空!"));
        return;
    }
    const QString code = DBEdit1->text();
    const QString id = DBEdit3->text();
    if (code.isEmpty())
        return refuseBox(DBEdit1, QStringLiteral("请输入用户代号!"));
    if (DBEdit2->text().isEmpty())
        return refuseBox(DBEdit2, QStringLiteral("请输入用户姓名!"));
    if (id.isEmpty())
        return refuseBox(DBEdit3, QStringLiteral("请输入用户ID号!"));
    // Example: ID "07" is refused for its length; "007" passes.
    if (id.size() != 3)
        return refuseBox(DBEdit3, QStringLiteral("输入用户ID号长度应为3位!"));
    if (m_pending != Pending::None &&
        usedByAnother(QStringLiteral("select * from userk where userid=:userid"),
                      QStringLiteral("userid"), id)) {
        Prompt::message(QStringLiteral("用户ID不能重复！"));
        return;
    }
    if (m_pending != Pending::None) {
        if (const QString refusal = nameRefusal(DBEdit2->text(), pendingCode());
            !refusal.isEmpty()) {
            Prompt::message(refusal);
            DBEdit2->setFocus();
            return;
        }
    }
    // The stored administrator row may pass this check with a new name or ID, but its code text
    // must stay exactly as stored.
    if (m_pending == Pending::Changed && isAdministrator(m_changedKey) && code != m_changedKey) {
        DBEdit1->setReadOnly(true);
        Prompt::message(QStringLiteral("超级用户不能修改！"));
        return;
    }

    TDialogfm dialog(this);
    dialog.Label2->setText(QStringLiteral("用户代号：") + code);
    Prompt::execModal(&dialog);
    const QString password = dialog.password();
    // A changed row may leave the password empty, which keeps the stored hash; a new row must have
    // one.
    if (m_pending == Pending::New && password.isEmpty()) {
        Prompt::message(QStringLiteral("密码不能为空！"));
        return;
    }
    // Nothing pending, a changed row no longer stored, or a code held by another row each refuse
    // the save and show the current row again. locateChangedRow also moves quserk onto the stored
    // row, so writePending edits that row. Example: changing A01 to A02 while A02 exists is
    // refused here.
    if (m_pending == Pending::None || !locateChangedRow() ||
        usedByAnother(QStringLiteral("select * from userk where dm=:dm"), QStringLiteral("dm"),
                      code)) {
        Prompt::message(QStringLiteral("用户重复，请重新输入!"));
        discard();
        showCurrentRow();
        return;
    }
    writePending(password);
    setNameAndCodeWritable(false);
    reload();
}

bool Tuserfm::locateChangedRow()
{
    if (m_pending != Pending::Changed)
        return true;
    // Without the flag, the move would run DBGrid1CellClick, which discards the pending state that
    // saving still needs.
    QScopedValueRollback loading(m_loading, true);
    return dbhouse->quserk->locate(QStringLiteral("dm"), m_changedKey);
}

// The pending row in one transaction with the grants that follow a changed code. An empty
// password keeps the stored one.
void Tuserfm::writePending(const QString &password)
{
    // append, edit and post move quserk's current row; the flag keeps those moves from choosing a
    // row and discarding the state being written.
    QScopedValueRollback loading(m_loading, true);
    Dataset *q = dbhouse->quserk;
    const QString code = DBEdit1->text();
    try {
        Transaction transaction(*dbhouse->adoconn);
        if (m_pending == Pending::New)
            q->append();
        else
            q->edit();
        q->setValue(QStringLiteral("dm"), code);
        q->setValue(QStringLiteral("loginuser"), DBEdit2->text());
        q->setValue(QStringLiteral("userid"), DBEdit3->text());
        if (!password.isEmpty())
            q->setValue(QStringLiteral("pd"), PasswordHash::hash(password));
        q->setValue(QStringLiteral("grant1"), ComboBox1->currentText());
        q->setValue(QStringLiteral("ckmc"), ComboBox2->currentText());
        q->post();
        // Grants follow only a changed code and are moved inside the same transaction as the row,
        // so the commit below takes both together.
        if (m_pending == Pending::Changed && code != m_changedKey)
            OperatorGrants::move(m_changedKey, code);
        transaction.commit();
    } catch (...) {
        // The list shows what the database holds; the boxes keep the work for another try.
        q->cancel();
        if (q->isActive())
            Guard::run([q] { q->reopen(); });
        // Rethrown, so the exception leaves spSkinButton5Click before reload, and m_pending stays
        // as it was for another save.
        throw;
    }
}

void Tuserfm::spSkinButton3Click()
{
    Dataset *pub = dbhouse->pub;
    // Counts every stored operator; with exactly one left, nothing is deleted.
    pub->close();
    pub->setSql(QStringLiteral("select * from userk"));
    pub->open();
    const int operators = pub->recordCount();
    pub->close();
    Dataset *q = dbhouse->quserk;
    if (operators == 1) {
        Prompt::hint(QStringLiteral("系统至少要有一条用户登录记录!"));
        return;
    }
    if (!q->isActive() || q->isEmpty()) {
        Prompt::hint(QStringLiteral("没有数据记录可删除了!"));
        return;
    }
    if (Prompt::question(QStringLiteral("您确定要删除该记录吗？!")) != Prompt::Yes)
        return;
    // A new row is only dropped; a changed one is deleted as it is stored.
    if (m_pending == Pending::New || !locateChangedRow()) {
        discard();
        showCurrentRow();
        return;
    }
    discard();
    // After a successful locate, the current row is the stored one for a Changed state, otherwise
    // the row the grid shows.
    const QString code = q->field(QStringLiteral("dm")).asString();
    // The administrator row is never deleted. The boxes show the current row again because the
    // pending state is already dropped.
    if (isAdministrator(code)) {
        Prompt::hint(QStringLiteral("超级用户，不能删除!"));
        showCurrentRow();
        return;
    }
    {
        QScopedValueRollback loading(m_loading, true);
        // Only the operator as listed: one changed elsewhere since, or deleted and its code
        // given to a new one, keeps the row and the grants.
        DeleteListedRow(ShownRow::current(*q, QStringLiteral("userk"), {QStringLiteral("dm")}),
                        [&code] { OperatorGrants::removeAll(code); });
    }
    reload();
}

void Tuserfm::spSkinButton6Click()
{
    // The code box names the operator; empty, or naming none stored, it names nobody whose old
    // password could be wrong.
    const QString noOperator = QStringLiteral("请先在列表中选择要修改密码的操作员！");
    // The code comes from the box, which may hold typed text rather than the chosen row.
    const QString code = DBEdit1->text();
    if (code.trimmed().isEmpty()) {
        Prompt::message(noOperator);
        return;
    }
    Tmmlr1_fm dialog(this);
    // Acceptance means all three boxes were filled and the two new entries agree.
    if (Prompt::execModal(&dialog) != QDialog::Accepted)
        return;
    Dataset *pub = dbhouse->pub;
    pub->close();
    pub->setSql(QStringLiteral("select * from userk where dm= :sm"));
    pub->setParameter(QStringLiteral("sm"), code);
    pub->open();
    const bool found = !pub->isEmpty();
    // The old password is checked against the stored hash of that code's row; only then is the new
    // password hashed and written.
    const bool known = found && PasswordHash::verify(dialog.oldPassword(),
                                                     pub->field(QStringLiteral("pd")).asString());
    pub->close();
    if (!known) {
        Prompt::message(found ? QStringLiteral("原密码输入不对！") : noOperator);
        return;
    }
    pub->setSql(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"));
    pub->setParameter(QStringLiteral("aaspd"), PasswordHash::hash(dialog.newPassword()));
    pub->setParameter(QStringLiteral("qdsm"), code);
    pub->executeAffecting();
    Prompt::message(QStringLiteral("密码成功更改！"));
}

void Tuserfm::spSkinButton8Click()
{
    Dataset *q = dbhouse->quserk;
    if (!q->isActive() || q->isEmpty())
        return;
    TFormfwts dialog(this);
    selectText(dialog.ComboBox1, q->field(QStringLiteral("grant1")).asString());
    if (Prompt::execModal(&dialog) != Prompt::Yes)
        return;
    Dataset *qup = dbhouse->qup;
    qup->close();
    // Updated by statement for the current row's code; reload then drops any pending typing.
    qup->setSql(QStringLiteral("update userk set grant1= :t0 where dm= :dm "));
    qup->setParameter(QStringLiteral("t0"), dialog.ComboBox1->currentText());
    qup->setParameter(QStringLiteral("dm"), q->field(QStringLiteral("dm")).asString());
    qup->executeAffecting();
    reload();
}

void Tuserfm::spSkinButton11Click()
{
    Dataset *q = dbhouse->quserk;
    if (!q->isActive() || q->isEmpty())
        return;
    TFormxgxm dialog(this);
    // The dialog shows the row's code and name. The refusal check below treats the code in its box
    // as the operator's own, so keeping the same name passes.
    dialog.Edit1->setText(q->field(QStringLiteral("dm")).asString());
    dialog.Edit2->setText(q->field(QStringLiteral("loginuser")).asString());
    if (Prompt::execModal(&dialog) != Prompt::Yes)
        return;
    if (const QString refusal = nameRefusal(dialog.Edit2->text(), dialog.Edit1->text());
        !refusal.isEmpty()) {
        Prompt::message(refusal);
        return;
    }
    Dataset *qup = dbhouse->qup;
    qup->close();
    // The name is written for the code the dialog's box holds.
    qup->setSql(QStringLiteral("update userk set loginuser= :loginuser where dm= :dm "));
    qup->setParameter(QStringLiteral("loginuser"), dialog.Edit2->text());
    qup->setParameter(QStringLiteral("dm"), dialog.Edit1->text());
    qup->executeAffecting();
    reload();
}

// Enter and Space choose the grid's current row; a key that moves the cursor chooses the row it
// stays on, also the only row or the last one, which the key cannot leave.
bool Tuserfm::gridKey(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter and Space are consumed; moving keys go on to the view.
    const bool choose = isEnter(event) || key == Qt::Key_Space;
    if (choose || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
        key == Qt::Key_Right || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
        key == Qt::Key_Home || key == Qt::Key_End)
        Guard::run([this] { DBGrid1CellClick(); });
    return choose;
}

bool Tuserfm::eventFilter(QObject *watched, QEvent *event)
{
    // Keys of the grid's view are handled by gridKey first; what it does not consume goes to the
    // base filter.
    if (watched == DBGrid1->view())
        return gridKey(event) || MdiForm::eventFilter(watched, event);
    if (watched == DBEdit1 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        lockCode();
    if (isEnter(event)) {
        if (watched == DBEdit1)
            DBEdit2->setFocus();
        else if (watched == DBEdit2)
            DBEdit3->setFocus();
        else if (watched == DBEdit3)
            Guard::run([this] { spSkinButton5Click(); });
        // Enter is consumed in every watched box, even when it moves nothing; in the ID box it
        // saves.
        return true;
    }
    return MdiForm::eventFilter(watched, event);
}
