/*
 * Grants and revokes one operator's rights against the catalogue of menu functions. On opening it
 * trims the code of the first operator row, opens the group list and its item list, and fills the
 * chooser with every operator code. Choosing a code, or leaving the chooser, loads that operator's
 * grants into the right-hand list. Entering a list records which one it is and switches between
 * the grant pair and the revoke pair of buttons; the grant actions then read the current rows of
 * the group and item lists. All lists share the datasets of dbhouse, and name lookups and grant
 * writes both go through its pub dataset.
 */
#include "yhsqgl.h"

#include "grants.h"
#include "lookuplist.h"

#include "core/dbware.h"
#include "core/listdelete.h"
#include "platform/db/shownrow.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tyhsqglfm *yhsqglfm = nullptr;

namespace {

// Blanks and control characters at both ends go, as they do from a typed code.
QString trimCode(const QString &code)
{
    // Every character up to U+0020 counts as blank here, tabs and line breaks included; for
    // example " A01\t" becomes "A01", and a code of blanks only becomes empty.
    qsizetype first = 0;
    qsizetype last = code.size();
    while (first < last && code.at(first).unicode() <= u' ')
        ++first;
    while (last > first && code.at(last - 1).unicode() <= u' ')
        --last;
    return code.mid(first, last - first);
}

// The object name is set from the Latin-1 name, so each label and button can be found by it, like
// the other controls here.
QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

Tyhsqglfm::Tyhsqglfm() : MdiForm(yhsqglfm, QStringLiteral("用户授权管理"))
{
    setObjectName(QStringLiteral("yhsqglfm"));
    buildControls();
    // FormShow fills and focuses ComboBox1, so it has to come after buildControls; it runs through
    // Guard::run as the click handlers run through Guard.
    Guard::run([this] { FormShow(); });
}

void Tyhsqglfm::buildControls()
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The filter lets eventFilter see ComboBox1 losing the focus, which reloads the grants list.
    ComboBox1->installEventFilter(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::ClickFocus); // a name to read, not a stop on the Tab road

    Label1 = caption(this, "Label1", QStringLiteral("主要功能"));
    Label5 = caption(this, "Label5", QStringLiteral("相关子功能"));
    Label2 = caption(this, "Label2", QStringLiteral("当前使用功能"));
    Look1 = new LookupList(this);
    Look1->setObjectName(QStringLiteral("Look1"));
    // Each list shows one column of a shared dbhouse dataset: group names from funk, item names
    // from subfunk, granted function names from yhgrant.
    Look1->setDataset(dbhouse->funk, QStringLiteral("ownercname"));
    look3 = new LookupList(this);
    look3->setObjectName(QStringLiteral("look3"));
    look3->setDataset(dbhouse->subfunk, QStringLiteral("funccname"));
    Look2 = new LookupList(this);
    Look2->setObjectName(QStringLiteral("Look2"));
    Look2->setDataset(dbhouse->yhgrant, QStringLiteral("funccname"));

    SB1 = button(this, "SB1", QStringLiteral("&S  授 权 "));
    sb2 = button(this, "sb2", QStringLiteral("&A 全部授权"));
    SB3 = button(this, "SB3", QStringLiteral(" 撤 消   &Q"));
    SB4 = button(this, "SB4", QStringLiteral("全部撤消 &N"));
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("关闭[&C]"));
    // The action buttons take the focus by Tab only, so clicking one does not count as leaving
    // the chooser (which reloads the granted list and would move its current row).
    for (QPushButton *b : {SB1, sb2, SB3, SB4}) {
        // All four start disabled; only enterList switches them, and always a whole pair at a
        // time.
        b->setEnabled(false);
        b->setFocusPolicy(Qt::TabFocus);
    }

    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            Guard::guarded([this] { ComboBox1Change(); }));
    // Entering a list decides which button pair is usable and which list SB1Click works on.
    connect(Look1, &LookupList::entered, this, [this] { enterList(List::Groups); });
    connect(look3, &LookupList::entered, this, [this] { enterList(List::Items); });
    connect(Look2, &LookupList::entered, this, [this] { enterList(List::Grants); });
    // A double click on a group grants it with all its items, on an item grants it with its group,
    // and on a grant revokes it as SB3 does.
    connect(Look1, &LookupList::listDoubleClicked, this,
            Guard::guarded([this] { Look1DblClick(); }));
    connect(look3, &LookupList::listDoubleClicked, this,
            Guard::guarded([this] { look3DblClick(); }));
    connect(Look2, &LookupList::listDoubleClicked, this, Guard::guarded([this] { SB3Click(); }));
    Guard::onClicked(SB1, this, &Tyhsqglfm::SB1Click);
    Guard::onClicked(sb2, this, &Tyhsqglfm::sb2Click);
    Guard::onClicked(SB3, this, &Tyhsqglfm::SB3Click);
    Guard::onClicked(SB4, this, &Tyhsqglfm::SB4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    auto *chooser = new QHBoxLayout;
    chooser->addWidget(new QLabel(QStringLiteral("代号"), this));
    chooser->addWidget(ComboBox1);
    chooser->addWidget(new QLabel(QStringLiteral("姓名"), this));
    chooser->addWidget(Edit1);
    chooser->addStretch();
    auto *actions = new QVBoxLayout;
    for (QPushButton *b : {SB1, sb2, SB3, SB4, BitBtn1})
        actions->addWidget(b);
    actions->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(Label1, 0, 0);
    lists->addWidget(Label5, 0, 1);
    lists->addWidget(Label2, 0, 3);
    lists->addWidget(Look1, 1, 0);
    lists->addWidget(look3, 1, 1);
    lists->addLayout(actions, 1, 2);
    lists->addWidget(Look2, 1, 3);
    auto *layout = new QVBoxLayout(page());
    layout->addLayout(chooser);
    layout->addLayout(lists, 1);
    layout->addWidget(new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this));
}

void Tyhsqglfm::FormShow()
{
    ComboBox1->setFocus();
    // The first operator's code is trimmed before the codes are read into the chooser, so the
    // chooser lists the trimmed code.
    trimFirstOperatorCode();
    dbhouse->funk->close();
    // funk is reopened on the whole group table; subfunk is opened with whatever query it already
    // holds.
    dbhouse->funk->setSql(QStringLiteral("select * from fcd "));
    dbhouse->funk->open();
    dbhouse->subfunk->open();

    Dataset *pub = dbhouse->pub;
    pub->close();
    pub->setSql(QStringLiteral("select loginuser,dm from userk"));
    pub->open();
    // Blocked signals stop addItem, which makes the first code current in an empty combo, and the
    // reset to -1 below from firing ComboBox1Change; the window opens with no operator chosen, so
    // chosenCode() stays empty until one is picked.
    const QSignalBlocker quiet(ComboBox1);
    for (pub->first(); !pub->eof(); pub->next())
        ComboBox1->addItem(pub->field(QStringLiteral("dm")).asString());
    ComboBox1->setCurrentIndex(-1);
    pub->close();
}

// The grants move with the code, so that the operator keeps them.
void Tyhsqglfm::trimFirstOperatorCode()
{
    Dataset *qed = dbhouse->qed;
    qed->close();
    qed->setSql(QStringLiteral("select * from userk "));
    qed->open();
    const bool none = qed->isEmpty();
    // The code comes from the row the query stands on after opening; only that one row is checked.
    const QString code = qed->field(QStringLiteral("dm")).asString();
    const QString trimmed = trimCode(code);
    qed->close();
    // Nothing is written when the table is empty or the code has no blanks at its ends; for
    // example "A01" is left as it is.
    if (none || trimmed == code)
        return;
    // Both writes share one transaction, and commit() is reached only after the update and the
    // move of grants have both run.
    Transaction transaction(*dbhouse->adoconn);
    qed->setSql(QStringLiteral("update userk set dm= :dm where dm= :old"));
    qed->setParameter(QStringLiteral("dm"), trimmed);
    qed->setParameter(QStringLiteral("old"), code);
    qed->execute();
    OperatorGrants::move(code, trimmed);
    transaction.commit();
}

void Tyhsqglfm::formClose()
{
    // Only the three list datasets are closed here.
    dbhouse->funk->close();
    dbhouse->subfunk->close();
    dbhouse->yhgrant->close();
}

QString Tyhsqglfm::chosenCode() const
{
    // The text is used as it stands, untrimmed, by every query in this window except those of
    // sb2Click.
    return ComboBox1->currentText();
}

void Tyhsqglfm::loadGrants(const QString &sql, const QString &parameter)
{
    Dataset *yhgrant = dbhouse->yhgrant;
    yhgrant->close();
    yhgrant->setSql(sql);
    // Each caller passes its own SQL with a matching parameter name; that parameter is always
    // bound to the chosen code.
    yhgrant->setParameter(parameter, chosenCode());
    yhgrant->open();
}

void Tyhsqglfm::ComboBox1Change()
{
    // An empty choice loads nothing and leaves Edit1 as it was.
    if (chosenCode().isEmpty())
        return;
    loadGrants(QStringLiteral("select * from yhqxb where loginuser= :tj "), QStringLiteral("tj"));
    // The chosen operator's own name, looked up by its whole code.
    Dataset *pub = dbhouse->pub;
    pub->close();
    pub->setSql(QStringLiteral("select loginuser,dm from userk where dm= :tj"));
    pub->setParameter(QStringLiteral("tj"), chosenCode());
    pub->open();
    // Edit1 takes the loginuser column, the operator's name, from the row found by the code.
    Edit1->setText(pub->field(QStringLiteral("loginuser")).asString());
    pub->close();
}

bool Tyhsqglfm::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the drop-down moves the focus to its popup with PopupFocusReason; that is not
    // leaving the chooser, so it does not reload the list.
    if (watched == ComboBox1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
        !chosenCode().isEmpty())
        Guard::run([this] {
            loadGrants(QStringLiteral("select * from yhqxb where loginuser= :dde"),
                       QStringLiteral("dde"));
        });
    // The event is passed on either way; the reload never consumes it.
    return MdiForm::eventFilter(watched, event);
}

void Tyhsqglfm::enterList(List list)
{
    // m_entered outlives the focus; SB1Click later reads it to choose between granting a whole
    // group and one item.
    m_entered = list;
    const std::pair<QLabel *, List> captions[] = {
        {Label1, List::Groups}, {Label5, List::Items}, {Label2, List::Grants}};
    // The caption of the entered list turns red and the other two black.
    for (const auto &[label, shown] : captions)
        label->setStyleSheet(shown == list ? QStringLiteral("color: red")
                                           : QStringLiteral("color: black"));
    const bool code = !chosenCode().isEmpty();
    // Buttons change only when a case matches; entering the groups before any grants were loaded,
    // or with no code chosen, leaves them as they were.
    if (list == List::Groups && dbhouse->yhgrant->isActive() && code)
        setGrantButtons(true);
    else if (list == List::Items && code)
        setGrantButtons(true);
    else if (list == List::Grants && dbhouse->funk->isActive())
        setGrantButtons(false);
}

void Tyhsqglfm::setGrantButtons(bool grant)
{
    // One pair ends up enabled and the other disabled: true enables grant and grant-all, false
    // enables revoke and revoke-all.
    SB1->setEnabled(grant);
    sb2->setEnabled(grant);
    SB3->setEnabled(!grant);
    SB4->setEnabled(!grant);
}

bool Tyhsqglfm::refuseWithoutCode()
{
    if (!chosenCode().isEmpty())
        return false;
    Prompt::message(QStringLiteral("代号不能为空！"));
    return true;
}

bool Tyhsqglfm::refuseAdministrator()
{
    // Trimmed and case-insensitive, so " Admin " is refused as well; only SB3Click and SB4Click
    // ask this, granting does not.
    if (chosenCode().trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) != 0)
        return false;
    Prompt::message(QStringLiteral("超级用户不能修改!"));
    return true;
}

void Tyhsqglfm::replaceGrant(const QString &function, const QString &caption)
{
    Dataset *pub = dbhouse->pub;
    pub->close();
    // Any existing row for this function and operator is deleted first, so granting a function
    // again replaces its row rather than adding another.
    pub->setSql(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"));
    pub->setParameter(QStringLiteral("fdde"), function);
    pub->setParameter(QStringLiteral("user"), chosenCode());
    pub->execute();
    OperatorGrants::insert(chosenCode(), function, caption);
}

// The current group with every item of it, or with the current item only.
void Tyhsqglfm::grantGroup(bool withAllItems)
{
    Dataset *funk = dbhouse->funk;
    Dataset *subfunk = dbhouse->subfunk;
    {
        // One transaction covers the group and its items; the closing brace ends it before the
        // grants list is reloaded.
        Transaction transaction(*dbhouse->adoconn);
        // The group itself is always granted, taken from funk's current row.
        replaceGrant(funk->field(QStringLiteral("ownerename")).asString(),
                     funk->field(QStringLiteral("ownercname")).asString());
        if (withAllItems) {
            // Walking subfunk with first and next leaves it past its last row afterwards.
            for (subfunk->first(); !subfunk->eof(); subfunk->next())
                replaceGrant(subfunk->field(QStringLiteral("funcename")).asString(),
                             subfunk->field(QStringLiteral("funccname")).asString());
        } else if (subfunk->isActive() && subfunk->recNo() >= 0) {
            // The single item is granted only when subfunk is open and stands on a row; otherwise
            // the group alone is granted.
            replaceGrant(subfunk->field(QStringLiteral("funcename")).asString(),
                         subfunk->field(QStringLiteral("funccname")).asString());
        }
        transaction.commit();
    }
    loadGrants(QStringLiteral("select * from yhqxb where loginuser=:iddifjd"),
               QStringLiteral("iddifjd"));
}

void Tyhsqglfm::SB1Click()
{
    // Nothing happens while SB1 is disabled or there are no groups, nor when the last list entered
    // is neither groups nor items.
    if (refuseWithoutCode() || !SB1->isEnabled() || dbhouse->funk->isEmpty())
        return;
    if (m_entered == List::Groups)
        grantGroup(true);
    else if (m_entered == List::Items)
        grantGroup(false);
}

void Tyhsqglfm::Look1DblClick()
{
    grantOnDoubleClick(true);
}

void Tyhsqglfm::look3DblClick()
{
    grantOnDoubleClick(false);
}

void Tyhsqglfm::grantOnDoubleClick(bool withAllItems)
{
    if (refuseWithoutCode())
        return;
    // Unlike SB1Click, a double click with no usable group says why instead of doing nothing; SB1
    // is enabled only once enterList has allowed granting.
    if (dbhouse->funk->isEmpty() || !SB1->isEnabled())
        Prompt::stop(QStringLiteral("没有选择权限等级，操作无效!"));
    else
        grantGroup(withAllItems);
}

// Every function of the catalogue, written under the operator's own code.
void Tyhsqglfm::sb2Click()
{
    if (refuseWithoutCode())
        return;
    // The code is trimmed before the grants are deleted and written; for example "A01 " is written
    // as "A01".
    const QString code = chosenCode().trimmed();
    Dataset *pub = dbhouse->pub;
    {
        // The delete and all the inserts commit as one, and the operator's old grants are all
        // dropped first, so none appear twice.
        Transaction transaction(*dbhouse->adoconn);
        pub->close();
        pub->setSql(QStringLiteral("delete from yhqxb where loginuser=:swqdqq"));
        pub->setParameter(QStringLiteral("swqdqq"), code);
        pub->execute();
        struct Functions
        {
            const char *sql, *name, *caption;
        };
        // Groups come from fcd and items from scd, each table with its own column names for
        // function and caption; pub is reused for both reads.
        for (const Functions &f : {Functions{"select * from fcd ", "ownerename", "ownercname"},
                                   Functions{"select * from scd ", "funcename", "funccname"}}) {
            pub->setSql(QString::fromLatin1(f.sql));
            pub->open();
            for (pub->first(); !pub->eof(); pub->next())
                OperatorGrants::insert(code, pub->field(QString::fromLatin1(f.name)).asString(),
                                       pub->field(QString::fromLatin1(f.caption)).asString());
            pub->close();
        }
        transaction.commit();
    }
    // The list is then reloaded by the chosen code as it stands in the chooser.
    loadGrants(QStringLiteral("select * from yhqxb where loginuser=:iddifjd"),
               QStringLiteral("iddifjd"));
}

void Tyhsqglfm::SB3Click()
{
    // The administrator's grants cannot be revoked, neither one at a time nor all at once.
    if (refuseWithoutCode() || refuseAdministrator())
        return;
    Dataset *yhgrant = dbhouse->yhgrant;
    // Without an open grants list standing on a row there is nothing to revoke.
    if (!yhgrant->isActive() || yhgrant->recNo() < 0)
        return;
    // The current grant row is deleted from yhqxb by its iid, then the list is reopened so it no
    // longer shows it.
    DeleteListedRow(ShownRow::current(*yhgrant, QStringLiteral("yhqxb"), {QStringLiteral("iid")}));
    yhgrant->reopen();
}

void Tyhsqglfm::SB4Click()
{
    if (refuseWithoutCode() || refuseAdministrator())
        return;
    // Every grant of the chosen code goes in one call; the list is then closed and reopened to
    // show the result.
    OperatorGrants::removeAll(chosenCode());
    Prompt::message(QStringLiteral("用户权限删除成功！"));
    dbhouse->yhgrant->close();
    dbhouse->yhgrant->open();
}
