/*
 * Builds a two-page settings dialog. One page edits the value lists kept as flag and content rows
 * in dd_fzb, plus two workstation print settings; the other edits the single company row in
 * dd_yfgsmcb. On its first show, FormShow reads the server tables into GlobalSettings and the
 * company boxes, writes several settings back, and loads the grid through showLists. Every list
 * action reuses showLists to requery the shared dbhouse->qnr dataset that the grid is bound to.
 * The save, delete, tick and choice handlers write straight to the server or to GlobalSettings.
 * However the dialog closes, it passes through done, which closes that dataset.
 */
#include "cssz.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "core/listdelete.h"
#include "platform/db/shownrow.h"
#include "platform/db/valuetext.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The value a yes/no setting holds when it is set: saveTicked and FormShow compare against it, and
// cbsavedyClick writes it.
const QString yes = QStringLiteral("是");

} // namespace

// Both pages are built before the tab widget takes them, so every button exists by the time the
// auto-default loop below reaches it. No data is loaded here; FormShow does that on the first
// show.
TFormcssz::TFormcssz(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formcssz"));
    setWindowTitle(QStringLiteral("基础参数设置"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildListsPage(), QStringLiteral("辅助设置"));
    PageControl1->addTab(buildCompanyPage(), QStringLiteral("公司信息设置"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // Enter in a box presses none of the dialog's buttons.
    for (QPushButton *b : {BitBtn17, BitBtn18, BitBtn19, BitBtn23, BitBtn20, BitBtn21})
        b->setAutoDefault(false);
}

// Each widget's starting state is set before its signal is connected, so setting ComboBox1 and
// cbws to index -1 runs no handler and queries nothing.
QWidget *TFormcssz::buildListsPage()
{
    auto *page = new QWidget(this);
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setMaxVisibleItems(22);
    ComboBox1->addItem(QStringLiteral("商品单位"));
    // With no item chosen, the editable box starts with empty text, and whatever text is typed is
    // used as the list name.
    ComboBox1->setCurrentIndex(-1);
    Edit23 = namedEdit(QStringLiteral("Edit23"), page);
    BitBtn17 = namedButton(QStringLiteral("BitBtn17"), QStringLiteral("保存"), page);
    BitBtn18 = namedButton(QStringLiteral("BitBtn18"), QStringLiteral("删除"), page);
    BitBtn19 = namedButton(QStringLiteral("BitBtn19"), QStringLiteral("刷新所有"), page);
    BitBtn23 = namedButton(QStringLiteral("BitBtn23"), QStringLiteral("返回"), page);
    DBGrid5 = new ListGrid(page);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    DBGrid5->setColumns(
        {{.fieldName = QStringLiteral("bz"), .title = QStringLiteral("标志"), .width = 150},
         {.fieldName = QStringLiteral("nr"), .title = QStringLiteral("内容"), .width = 250}});
    // The grid only shows what dbhouse->qnr holds, so each requery of that dataset in showLists
    // refreshes it.
    DBGrid5->setDataset(dbhouse->qnr);
    // The grid is sized from the column widths, 150 + 250.
    DBGrid5->fitWidthToColumns();
    cbsavedy = new QCheckBox(QStringLiteral("点保存按钮自动打印"), page);
    cbsavedy->setObjectName(QStringLiteral("cbsavedy"));
    cbws = new QComboBox(page);
    cbws->setObjectName(QStringLiteral("cbws"));
    cbws->addItems({QStringLiteral("2"), QStringLiteral("3")});
    // Only 2 or 3 can be picked, and the box stays empty until FormShow selects the stored value.
    cbws->setCurrentIndex(-1);

    // editTextChanged fires on each keystroke as well as on picking an item, so the grid is
    // filtered while the name is typed.
    connect(ComboBox1, &QComboBox::editTextChanged, this,
            Guard::guarded([this] { ComboBox1Change(); }));
    Guard::onClicked(BitBtn17, this, &TFormcssz::BitBtn17Click);
    Guard::onClicked(BitBtn18, this, &TFormcssz::BitBtn18Click);
    Guard::onClicked(BitBtn19, this, &TFormcssz::BitBtn19Click);
    // This button only rejects the dialog; the dataset is still closed, through done.
    connect(BitBtn23, &QPushButton::clicked, this, &QDialog::reject);
    Guard::onClicked(cbsavedy, this, &TFormcssz::cbsavedyClick);
    // activated fires only on a user's choice, not on the setCurrentIndex in FormShow, so showing
    // the stored value writes nothing back.
    connect(cbws, &QComboBox::activated, this, Guard::guarded([this] { cbwsChange(); }));

    auto *GroupBox5 =
        new QGroupBox(QStringLiteral("其它辅助设置(商品单位，保质期，单据状态等分店设置)"), page);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto *entry = new QFormLayout;
    entry->addRow(QStringLiteral("标志"), ComboBox1);
    entry->addRow(QStringLiteral("内容"), Edit23);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {BitBtn17, BitBtn18, BitBtn19, BitBtn23})
        commands->addWidget(b);
    commands->addStretch();
    auto *lists = new QVBoxLayout(GroupBox5);
    lists->addLayout(entry);
    lists->addLayout(commands);
    lists->addWidget(DBGrid5, 1);

    auto *GroupBox10 = new QGroupBox(QStringLiteral("报表单价小数点位数设置"), page);
    GroupBox10->setObjectName(QStringLiteral("GroupBox10"));
    auto *decimals = new QHBoxLayout(GroupBox10);
    decimals->addWidget(new QLabel(QStringLiteral("报表单价小数点位数"), GroupBox10));
    decimals->addWidget(cbws);
    decimals->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox5, 1);
    layout->addWidget(cbsavedy);
    layout->addWidget(GroupBox10);
    return page;
}

QWidget *TFormcssz::buildCompanyPage()
{
    auto *page = new QWidget(this);
    Edit24 = namedEdit(QStringLiteral("Edit24"), page);
    Edit25 = namedEdit(QStringLiteral("Edit25"), page);
    Edit26 = namedEdit(QStringLiteral("Edit26"), page);
    Edit27 = namedEdit(QStringLiteral("Edit27"), page);
    Edit28 = namedEdit(QStringLiteral("Edit28"), page);
    Edit29 = namedEdit(QStringLiteral("Edit29"), page);
    Edit30 = namedEdit(QStringLiteral("Edit30"), page);
    Edit31 = namedEdit(QStringLiteral("Edit31"), page);
    BitBtn20 = namedButton(QStringLiteral("BitBtn20"), QStringLiteral("保存"), page);
    BitBtn21 = namedButton(QStringLiteral("BitBtn21"), QStringLiteral("返回"), page);
    Guard::onClicked(BitBtn20, this, &TFormcssz::BitBtn20Click);
    connect(BitBtn21, &QPushButton::clicked, this, &QDialog::reject);

    auto *group = new QGroupBox(QStringLiteral("打印合同要用到(乙方)"), page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称"), Edit24);
    form->addRow(QStringLiteral("公司地址"), Edit25);
    form->addRow(QStringLiteral("公司电话"), Edit26);
    form->addRow(QStringLiteral("公司传真"), Edit27);
    form->addRow(QStringLiteral("联系人"), Edit28);
    form->addRow(QStringLiteral("开户银行"), Edit29);
    form->addRow(QStringLiteral("公司账号"), Edit30);
    form->addRow(QStringLiteral("公司税号"), Edit31);
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(BitBtn20);
    commands->addWidget(BitBtn21);
    auto *inner = new QVBoxLayout(group);
    inner->addLayout(form);
    inner->addLayout(commands);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// m_shown limits FormShow, with its server reads and settings writes, to the first show; later
// shows keep what the boxes already hold.
void TFormcssz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Guard::run([this] { FormShow(); });
    }
}

// Accept, reject, Esc and the window's close button all end in done, so the shared qnr dataset is
// closed however the dialog ends.
void TFormcssz::done(int result)
{
    dbhouse->qnr->close();
    QDialog::done(result);
}

// A setting whose hidden box is ticked on opening is written back as it is.
void TFormcssz::saveTicked(const QString &setting)
{
    if (setting == yes)
        GlobalSettings->saveOrTell();
}

// Reads the setup tables in a fixed order using the shared datasets qyg, qcx and qy, each closed
// before its SQL is set and closed again once read.
void TFormcssz::FormShow()
{
    TGlobal *settings = GlobalSettings;
    PageControl1->setCurrentIndex(0);

    Dataset *qyg = dbhouse->qyg;
    qyg->close();
    qyg->setSql(QStringLiteral("select * from tb_bgsxxb order by iid"));
    qyg->open();
    // Only the first row in iid order is read; its bgsdz becomes strskdw and is saved at once.
    settings->strskdw = qyg->field(QStringLiteral("bgsdz")).asString();
    qyg->close();
    settings->saveOrTell();

    showLists(QStringLiteral("select * from dd_fzb order by bz,nr "));

    Dataset *qcx = dbhouse->qcx;
    qcx->close();
    qcx->setSql(QStringLiteral("select * from dd_yfgsmcb "));
    qcx->open();
    // With no company row, the eight boxes stay empty, and a later save inserts the row.
    if (!qcx->isEmpty()) {
        // Each box is paired with its column here, and BitBtn20Click binds the same column names,
        // so the two lists must change together.
        const std::pair<QLineEdit *, const char *> company[] = {
            {Edit24, "gsmc"},  {Edit25, "gsdz"},   {Edit26, "gsdh"}, {Edit27, "gscz"},
            {Edit28, "gslxr"}, {Edit29, "gskhyh"}, {Edit30, "gszh"}, {Edit31, "gssh"}};
        for (const auto &[edit, column] : company)
            edit->setText(qcx->field(QString::fromLatin1(column)).asString());
    }
    qcx->close();

    saveTicked(settings->s_qydj);
    saveTicked(settings->strblsj);
    saveTicked(settings->strqydy);
    // The paper layouts other than a third of a sheet set their own lines per page.
    if (settings->strdyxz == QLatin1String("2") || settings->strdyxz == QLatin1String("1")) {
        // Traced: strdyxz "2" gives strdyhs "9", and "1" gives "280"; any other value leaves
        // strdyhs as stored. With the start-up values from the main frame, strdyxz "2" and strdyhs
        // "10", opening this dialog saves strdyhs as "9".
        settings->strdyhs =
            settings->strdyxz == QLatin1String("2") ? QStringLiteral("9") : QStringLiteral("280");
        settings->saveOrTell();
    }
    saveTicked(settings->strdyspbh);
    saveTicked(settings->strdcjg);
    // Unlike the other yes settings, this one also ticks the box; a value other than yes leaves
    // the box unticked, as it was built.
    if (settings->str_savedy == yes) {
        cbsavedy->setChecked(true);
        settings->saveOrTell();
    }

    Dataset *qy = dbhouse->qy;
    qy->close();
    qy->setSql(QStringLiteral("select * from dd_jfcsb "));
    qy->open();
    // The two ratios come from the first row of dd_jfcsb and are kept as text in the settings.
    settings->strjf1 = ValueText::number(qy->field(QStringLiteral("jfbl1")).asFloat());
    settings->strjf2 = ValueText::number(qy->field(QStringLiteral("jfbl2")).asFloat());
    qy->close();

    saveTicked(settings->s_kc);
    // findText returns -1 for any stored value other than 2 or 3, which leaves the box empty.
    cbws->setCurrentIndex(cbws->findText(settings->ss_ws));
}

// Requeries the grid's dataset with the given SQL. The bz parameter is bound only when a list name
// is passed, so SQL without :bz must come with an empty name, and SQL with :bz needs one.
void TFormcssz::showLists(const QString &sql, const QString &listName)
{
    Dataset *qnr = dbhouse->qnr;
    qnr->close();
    qnr->setSql(sql);
    if (!listName.isEmpty())
        qnr->setParameter(QStringLiteral("bz"), listName);
    qnr->open();
}

// An empty name lists every row, sorted by content alone rather than by flag then content as the
// refresh does; any other text shows only that list's rows.
void TFormcssz::ComboBox1Change()
{
    const QString name = ComboBox1->currentText();
    if (name.isEmpty())
        showLists(QStringLiteral("select * from dd_fzb  order by nr "));
    else
        showLists(QStringLiteral("select * from dd_fzb where bz= :bz order by nr "), name);
}

// Adds one entry to the list named in ComboBox1. The name and the content must both be non-empty;
// otherwise a message is shown and nothing is written.
void TFormcssz::BitBtn17Click()
{
    const QString name = ComboBox1->currentText();
    if (name.isEmpty()) {
        Prompt::message(QStringLiteral("标志不能为空！"));
        return;
    }
    if (Edit23->text().isEmpty()) {
        Prompt::message(QStringLiteral("内容不能为空！"));
        return;
    }
    Dataset *qin = dbhouse->qin;
    qin->close();
    qin->setSql(QStringLiteral("insert into dd_fzb(bz,nr)  values(:bz,:nr)"));
    qin->setParameter(QStringLiteral("bz"), name);
    qin->setParameter(QStringLiteral("nr"), Edit23->text());
    qin->execute();
    // The entry box is cleared for the next value, and the grid is reshown filtered to this list
    // so the new row appears among its own list.
    Edit23->clear();
    showLists(QStringLiteral("select * from dd_fzb where bz= :bz order by nr "), name);
}

// Deletes the grid's current row. Nothing happens when the dataset is closed or has no rows, or
// when the answer to the question is not Yes.
void TFormcssz::BitBtn18Click()
{
    Dataset *qnr = dbhouse->qnr;
    if (!qnr->isActive() || qnr->isEmpty())
        return;
    if (Prompt::question(QStringLiteral("您确定要删你选择的这条记录吗？")) != Prompt::Yes)
        return;
    // The row is found in dd_fzb by the iid of the grid's current row.
    DeleteListedRow(ShownRow::current(*qnr, QStringLiteral("dd_fzb"), {QStringLiteral("iid")}));
    // Afterwards every list is shown again, so a name left in ComboBox1 no longer filters the
    // grid, though its text stays.
    showLists(QStringLiteral("select * from dd_fzb order by bz, nr "));
}

// Drops any name filter and shows all lists, sorted by flag and then content.
void TFormcssz::BitBtn19Click()
{
    showLists(QStringLiteral("select * from dd_fzb order by bz,nr "));
}

// The company row is written whether or not the table already holds it.
void TFormcssz::BitBtn20Click()
{
    // The parameter names match the column names, so one map binds both the update and the insert.
    const QVariantHash values{
        {QStringLiteral("gsmc"), Edit24->text()},  {QStringLiteral("gsdz"), Edit25->text()},
        {QStringLiteral("gsdh"), Edit26->text()},  {QStringLiteral("gscz"), Edit27->text()},
        {QStringLiteral("gslxr"), Edit28->text()}, {QStringLiteral("gskhyh"), Edit29->text()},
        {QStringLiteral("gszh"), Edit30->text()},  {QStringLiteral("gssh"), Edit31->text()}};
    const auto bind = [&values](Dataset *q) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q->setParameter(it.key(), it.value());
    };
    {
        // The update and the possible insert run in one transaction on the server connection and
        // are committed together; the success message shows only after the block is left.
        Transaction transaction(*dbhouse->adoconn);
        Dataset *qup = dbhouse->qup;
        qup->close();
        qup->clearSql();
        // This update has no where clause, so it sets every row of dd_yfgsmcb; the insert below
        // runs only when execute returns 0.
        qup->addSql(QStringLiteral("update dd_yfgsmcb set gsmc= :gsmc,gsdz= :gsdz,gsdh= "
                                   ":gsdh,gscz= :gscz,gslxr= :gslxr "));
        qup->addSql(QStringLiteral(",gskhyh= :gskhyh,gszh= :gszh,gssh= :gssh "));
        bind(qup);
        if (qup->execute() == 0) {
            Dataset *qin = dbhouse->qin;
            qin->close();
            qin->setSql(QStringLiteral("insert into dd_yfgsmcb(gsmc,gsdz,gsdh,gscz,gslxr,gskhyh,"
                                       "gszh,gssh) values(:gsmc,:gsdz,:gsdh,:gscz,:gslxr,:gskhyh,"
                                       ":gszh,:gssh)"));
            bind(qin);
            qin->execute();
        }
        transaction.commit();
    }
    Prompt::message(QStringLiteral("保存成功！"));
}

void TFormcssz::cbsavedyClick()
{
    // Ticked stores yes and unticked stores the other value, and the settings are saved at once.
    GlobalSettings->str_savedy = cbsavedy->isChecked() ? yes : QStringLiteral("否 ");
    GlobalSettings->saveOrTell();
}

void TFormcssz::cbwsChange()
{
    const QString decimals = cbws->currentText();
    // An empty choice falls back to 2.
    GlobalSettings->ss_ws = decimals.isEmpty() ? QStringLiteral("2") : decimals;
    GlobalSettings->saveOrTell();
}
