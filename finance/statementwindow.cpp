/*
 * Runs one kind of statement, customers or suppliers as m_side gives it, in two tabs: one builds
 * and shows a single party's statement, the other builds every party's and shows their summaries
 * with the current party's lines beneath. The query buttons have StatementBuild write rows into
 * the x_cwhzb summary and x_cwmxb line tables, then reopen the shared dbhouse datasets over them:
 * qcwhzbd for the one-party grid, qplhz and qplmx for the all-party grids. Export, printing
 * through StatementPrint and a report template, deleting the stored rows and editing one line all
 * act on those same datasets. The lines dataset follows the summary's current row through its
 * currentChanged signal, and openSummaries also reopens it directly.
 */
#include "statementwindow.h"

#include "partylookup.h"

#include "statementbuild.h"
#include "statementedit.h"
#include "statementprint.h"
#include "xgcwdz.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "core/numberinput.h"
#include "core/pickdate.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *box(const char *name, QWidget *parent)
{
    return namedEdit(QString::fromLatin1(name), parent);
}

// A statement's rows a page at a time in its order, which the row key ends.
void openPaged(Dataset *q, const QString &order = QString())
{
    q->setPaging(order, QStringLiteral("iid"));
    q->open();
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    QPushButton *b = namedButton(QString::fromLatin1(name), caption, parent);
    // Keeps the button from becoming a default button that Enter would press, leaving Enter to the
    // navigator that build() installs.
    b->setAutoDefault(false);
    return b;
}

QPushButton *pickerButton(const char *name, QWidget *parent)
{
    QPushButton *b = button(name, QStringLiteral(">>>"), parent);
    // Fixed at 32 pixels so the ">>>" button stays narrow beside its box instead of stretching
    // with the row.
    b->setFixedWidth(32);
    return b;
}

QLabel *hintLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

QProgressBar *bar(const char *name, QWidget *parent)
{
    auto *progress = new QProgressBar(parent);
    progress->setObjectName(QString::fromLatin1(name));
    // A starting range only; the callback from feed() sets the range each time the build reports.
    progress->setRange(0, 100);
    progress->setValue(0);
    return progress;
}

// A box with its ">>>" button beside it, under its label.
QHBoxLayout *labelled(const QString &label, QLineEdit *edit, QPushButton *picker)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    row->addWidget(edit);
    // The code box has no picker and passes nullptr, so its row is only label and box.
    if (picker)
        row->addWidget(picker);
    return row;
}

// The statement's subtotals in magenta and its total in red; only the exact labels count.
void colourRows(ListGrid *grid)
{
    GridModel *model = grid->model();
    // Compares the whole strdrq text, so a date row or a remark that merely contains 小计 or 总计
    // stays black; the column is looked up again for each row painted.
    model->setRowColor([model](int row) {
        const QString strdrq =
            model->value(row, model->columnOf(QStringLiteral("strdrq"))).toString();
        if (strdrq == StatementText::Subtotal)
            return QColor(255, 0, 255);
        if (strdrq == StatementText::Total)
            return QColor(255, 0, 0);
        return QColor(0, 0, 0);
    });
}

std::function<void(int, int)> feed(QProgressBar *progress)
{
    // StatementBuild calls this with (maximum, position), e.g. (40, 10) shows a quarter; repaint
    // draws at once because the build runs inside the click handler and the event loop can't paint
    // until it returns.
    return [progress](int maximum, int position) {
        progress->setRange(0, maximum);
        progress->setValue(position);
        progress->repaint();
    };
}

} // namespace

// Both tabs are built before FormShow runs, because FormShow fills boxes and reads radio buttons
// on either tab.
void StatementWindow::build()
{
    m_report = new Report(this);
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    pgc->addTab(buildOnePartyTab(), m_side.onePartyTab);
    pgc->addTab(buildAllPartiesTab(), m_side.allPartiesTab);
    auto *layout = new QVBoxLayout(page());
    layout->addWidget(pgc);
    // Switching tabs runs pgcChange, which empties the one-party grid when its tab comes back.
    connect(pgc, &QTabWidget::currentChanged, this, Guard::guarded([this] { pgcChange(); }));
    EnterNavigator::install(this);
    Guard::run([this] { FormShow(); });
}

QList<GridColumn> StatementWindow::lineColumns(bool allParties) const
{
    // No column is sortable, so rows keep the order their dataset was opened in, with each
    // subtotal and total where the build put it.
    auto text = [](const char *field, const QString &title, int width) {
        return GridColumn{.fieldName = QString::fromLatin1(field),
                          .title = title,
                          .width = width,
                          .sortable = false};
    };
    auto money = [](const char *field, const QString &title) {
        return GridColumn{.fieldName = QString::fromLatin1(field),
                          .title = title,
                          .width = 80,
                          .displayFormat = QStringLiteral("0.00"),
                          .sortable = false};
    };
    // Shared by both line grids; only the xhgg title differs, 型号规格 for all parties and 规格 for one.
    return {text("strdrq", QStringLiteral("日期"), 110),
            text("djh", QStringLiteral("单据号"), 120),
            text("spmc", QStringLiteral("商品名称"), 120),
            text("xhgg", allParties ? QStringLiteral("型号规格") : QStringLiteral("规格"), 80),
            text("dw", QStringLiteral("单位"), 40),
            text("sl", QStringLiteral("数量"), 60),
            text("dj", QStringLiteral("单价"), 60),
            money("je", m_side.amountTitle),
            money("yfkje", m_side.receivedTitle),
            money("qkje", QStringLiteral("欠款")),
            money("ye", QStringLiteral("余款")),
            text("bzsm", QStringLiteral("备注说明"), 260)};
}

QWidget *StatementWindow::buildOnePartyTab()
{
    // Edit1 holds the party name and Edit4 its code; Edit2 and Edit3 are the period's start and
    // end, each with its picker.
    TabSheet1 = new QWidget(this);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Edit1 = box("Edit1", TabSheet1);
    Edit4 = box("Edit4", TabSheet1);
    Edit2 = box("Edit2", TabSheet1);
    Edit3 = box("Edit3", TabSheet1);
    BitBtn9 = pickerButton("BitBtn9", TabSheet1);
    BitBtn7 = pickerButton("BitBtn7", TabSheet1);
    BitBtn8 = pickerButton("BitBtn8", TabSheet1);
    PickerButton::attach(Edit1, BitBtn9);
    ConnectPeriodPickers(Edit2, BitBtn7, Edit3, BitBtn8);
    BitBtn1 = button("BitBtn1", QStringLiteral("查询统计"), TabSheet1);
    BitBtn5 = button("BitBtn5", QStringLiteral("导出Excel"), TabSheet1);
    BitBtn17 = button("BitBtn17", QStringLiteral("打印"), TabSheet1);
    BitBtn2 = button("BitBtn2", QStringLiteral("报表设计"), TabSheet1);
    BitBtn4 = button("BitBtn4", QStringLiteral("删除当前对账数据"), TabSheet1);
    BitBtn6 = button("BitBtn6", QStringLiteral("返回"), TabSheet1);
    pgg1 = bar("pgg1", TabSheet1);
    Label9 = hintLabel("Label9", m_side.hint, TabSheet1);
    Label8 = hintLabel("Label8", StatementText::NegativeHint, TabSheet1);
    DBGridEh2 = new ListGrid(TabSheet1);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns(lineColumns(false));
    // The grid shows qcwhzbd, which this tab's query, print, export and delete buttons all reopen.
    DBGridEh2->setDataset(dbhouse->qcwhzbd);
    colourRows(DBGridEh2);

    Guard::onClicked(BitBtn9, this, &StatementWindow::BitBtn9Click);
    Guard::onClicked(BitBtn1, this, &StatementWindow::BitBtn1Click);
    Guard::onClicked(BitBtn5, this, &StatementWindow::BitBtn5Click);
    Guard::onClicked(BitBtn17, this, &StatementWindow::BitBtn17Click);
    Guard::onClicked(BitBtn2, this, &StatementWindow::BitBtn2Click);
    Guard::onClicked(BitBtn4, this, &StatementWindow::BitBtn4Click);
    // Return only closes the window; formClose then closes the shared datasets.
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);

    auto *group = new QGroupBox(QStringLiteral("查询账期条件"), TabSheet1);
    auto *boxes = new QHBoxLayout;
    boxes->addLayout(labelled(m_side.nameLabel, Edit1, BitBtn9));
    boxes->addLayout(labelled(m_side.codeLabel, Edit4, nullptr));
    boxes->addLayout(labelled(QStringLiteral("账期开始日期"), Edit2, BitBtn7));
    boxes->addLayout(labelled(QStringLiteral("截止日期"), Edit3, BitBtn8));
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn5, BitBtn17, BitBtn2, BitBtn4, BitBtn6})
        commands->addWidget(b);
    commands->addWidget(pgg1, 1);
    auto *hints = new QHBoxLayout;
    hints->addWidget(Label9);
    hints->addWidget(Label8);
    hints->addStretch();
    auto *conditions = new QVBoxLayout(group);
    conditions->addLayout(boxes);
    conditions->addLayout(commands);
    conditions->addLayout(hints);
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(group);
    layout->addWidget(DBGridEh2, 1);
    // Each ">>>" right after its box, where it shows.
    chainTabOrder({Edit1, BitBtn9, Edit4, Edit2, BitBtn7, Edit3, BitBtn8, BitBtn1, BitBtn5,
                   BitBtn17, BitBtn2, BitBtn4, BitBtn6, DBGridEh2});
    return TabSheet1;
}

QWidget *StatementWindow::buildAllPartiesTab()
{
    TabSheet3 = new QWidget(this);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    Edit8 = box("Edit8", TabSheet3);
    Edit9 = box("Edit9", TabSheet3);
    BitBtn23 = pickerButton("BitBtn23", TabSheet3);
    BitBtn24 = pickerButton("BitBtn24", TabSheet3);
    ConnectPeriodPickers(Edit8, BitBtn23, Edit9, BitBtn24);
    rbb1 = new QRadioButton(QStringLiteral("所有"), TabSheet3);
    rbb1->setObjectName(QStringLiteral("rbb1"));
    rbb2 = new QRadioButton(QStringLiteral("欠款记录"), TabSheet3);
    rbb2->setObjectName(QStringLiteral("rbb2"));
    rbb3 = new QRadioButton(QStringLiteral("结清款记录"), TabSheet3);
    rbb3->setObjectName(QStringLiteral("rbb3"));
    // The group makes the three filters exclusive; rbb1 starts checked so openSummaries first
    // shows every summary row.
    m_filter = new QButtonGroup(this);
    for (QRadioButton *r : {rbb1, rbb2, rbb3})
        m_filter->addButton(r);
    rbb1->setChecked(true);
    BitBtn18 = button("BitBtn18", QStringLiteral("查询统计"), TabSheet3);
    BitBtn22 = button("BitBtn22", QStringLiteral("打印"), TabSheet3);
    BitBtn26 = button("BitBtn26", QStringLiteral("报表设计"), TabSheet3);
    BitBtn25 = button("BitBtn25", QStringLiteral("导出对账汇总Excel"), TabSheet3);
    BitBtn19 = button("BitBtn19", QStringLiteral("导出对账明细Excel"), TabSheet3);
    BitBtn29 = button("BitBtn29", QStringLiteral("删除当前对账数据"), TabSheet3);
    BitBtn20 = button("BitBtn20", QStringLiteral("返回"), TabSheet3);
    pgg2 = bar("pgg2", TabSheet3);
    Label14 = hintLabel("Label14", m_side.hint, TabSheet3);
    Label15 = hintLabel("Label15", StatementText::NegativeHint, TabSheet3);

    // Despite its name this builds any plain 90-wide column, and the code, name, contact and
    // checker columns use it as well as the dates.
    auto date = [](const char *field, const QString &title) {
        return GridColumn{.fieldName = QString::fromLatin1(field), .title = title, .width = 90};
    };
    auto money = [](const char *field, const QString &title) {
        return GridColumn{.fieldName = QString::fromLatin1(field),
                          .title = title,
                          .width = 90,
                          .displayFormat = QStringLiteral("0.00")};
    };
    DBGridEh4 = new ListGrid(TabSheet3);
    DBGridEh4->setObjectName(QStringLiteral("DBGridEh4"));
    DBGridEh4->setColumns(
        {date("khbh", m_side.codeTitle), date("khmc", m_side.nameTitle),
         date("lxr", QStringLiteral("联系人")), date("lxdh", QStringLiteral("联系电话")),
         date("ksrq", QStringLiteral("账期开始日期")), date("jsrq", QStringLiteral("截止日期")),
         money("sqje", QStringLiteral("上期欠款")), money("sqye", QStringLiteral("上期余款")),
         money("bqxsje", m_side.periodAmountTitle), money("bqfkje", m_side.periodReceivedTitle),
         money("bqjyje", QStringLiteral("本账期欠款")), money("ye", QStringLiteral("本期余款")),
         date("dzrq", QStringLiteral("对账日期")), date("zdr", QStringLiteral("对账人"))});
    DBGridEh4->setDataset(dbhouse->qplhz);
    DBGridEh5 = new ListGrid(TabSheet3);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->setColumns(lineColumns(true));
    DBGridEh5->setDataset(dbhouse->qplmx);
    colourRows(DBGridEh5);
    PopupMenu1 = new QMenu(DBGridEh5);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("修改一行记录"));
    N1->setObjectName(QStringLiteral("N1"));
    // The view asks for its own menu so the edit action pops up under the cursor, mapped from view
    // to screen coordinates.
    DBGridEh5->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh5->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh5->view()->mapToGlobal(at)); });

    // The lines follow the current summary row, however it moves.
    connect(dbhouse->qplhz, &Dataset::currentChanged, this,
            Guard::guarded([this] { openPartyLines(); }));
    Guard::onClicked(BitBtn18, this, &StatementWindow::BitBtn18Click);
    // All three filters only reopen the summaries, and openSummaries reads which radio is checked,
    // so rbb3 can share rbb2's handler.
    Guard::onClicked(rbb1, this, &StatementWindow::rbb1Click);
    Guard::onClicked(rbb2, this, &StatementWindow::rbb2Click);
    Guard::onClicked(rbb3, this, &StatementWindow::rbb2Click);
    Guard::onClicked(BitBtn22, this, &StatementWindow::BitBtn22Click);
    // Both tabs design the same template file, so the design button here shares the first tab's
    // handler.
    Guard::onClicked(BitBtn26, this, &StatementWindow::BitBtn2Click);
    Guard::onClicked(BitBtn25, this, &StatementWindow::BitBtn25Click);
    Guard::onClicked(BitBtn19, this, &StatementWindow::BitBtn19Click);
    Guard::onClicked(BitBtn29, this, &StatementWindow::BitBtn29Click);
    connect(BitBtn20, &QPushButton::clicked, this, &QWidget::close);
    connect(N1, &QAction::triggered, this, Guard::guarded([this] { N1Click(); }));

    auto *group = new QGroupBox(QStringLiteral("查询账期条件"), TabSheet3);
    auto *boxes = new QHBoxLayout;
    boxes->addLayout(labelled(QStringLiteral("账期开始日期"), Edit8, BitBtn23));
    boxes->addLayout(labelled(QStringLiteral("截止日期"), Edit9, BitBtn24));
    for (QRadioButton *r : {rbb1, rbb2, rbb3})
        boxes->addWidget(r);
    boxes->addStretch();
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {BitBtn18, BitBtn22, BitBtn26, BitBtn25, BitBtn19, BitBtn29, BitBtn20})
        commands->addWidget(b);
    commands->addWidget(pgg2, 1);
    auto *hints = new QHBoxLayout;
    hints->addWidget(Label14);
    hints->addWidget(Label15);
    hints->addStretch();
    auto *conditions = new QVBoxLayout(group);
    conditions->addLayout(boxes);
    conditions->addLayout(commands);
    conditions->addLayout(hints);
    auto *summaries = new QGroupBox(QStringLiteral("对账汇总记录"), TabSheet3);
    // A fixed 220 pixels for the summaries leaves the rest of the height to the lines, which take
    // the stretch below.
    summaries->setFixedHeight(220);
    (new QVBoxLayout(summaries))->addWidget(DBGridEh4);
    auto *lines = new QGroupBox(QStringLiteral("历史对账明细记录"), TabSheet3);
    (new QVBoxLayout(lines))->addWidget(DBGridEh5);
    auto *layout = new QVBoxLayout(TabSheet3);
    layout->addWidget(group);
    layout->addWidget(summaries);
    layout->addWidget(lines, 1);
    chainTabOrder({Edit8, BitBtn23, Edit9, BitBtn24, rbb1, rbb2, rbb3, BitBtn18, BitBtn22, BitBtn26,
                   BitBtn25, BitBtn19, BitBtn29, BitBtn20, DBGridEh4, DBGridEh5});
    return TabSheet3;
}

void StatementWindow::FormShow()
{
    const QDate today = QDate::currentDate();
    Edit1->clear();
    Edit4->clear();
    // Default periods: the last 30 days for one party and the last 60 for all parties, both ending
    // today.
    Edit2->setText(ValueText::date(today.addDays(-30)));
    Edit3->setText(ValueText::date(today));
    Edit8->setText(ValueText::date(today.addDays(-60)));
    Edit9->setText(ValueText::date(today));
    // The tab is chosen before qcwhzbd is reopened below, so any pgcChange it sets off can't close
    // what this function opens.
    pgc->setCurrentWidget(TabSheet1);

    // Counted apart: the summaries' query has the lines follow each row it opens on.
    Dataset count(dbhouse->adobd, QStringLiteral("qcount"));
    count.setSql(QStringLiteral("select count(*) as expr1001  from x_cwhzb   "));
    count.open();
    const int parties = count.field(QStringLiteral("expr1001")).asInteger();
    dbhouse->qcwhzbd->close();
    // With no summary row or one, the one-party grid shows whatever lines are stored, by entry
    // order; with two or more it stays closed and empty.
    if (parties <= 1) {
        dbhouse->qcwhzbd->setSql(QStringLiteral("select * from x_cwmxb order by iid "));
        openPaged(dbhouse->qcwhzbd);
    }
    // The summaries open on either count, filtered by whichever radio is checked.
    openSummaries();
    Edit1->setFocus();
}

void StatementWindow::formClose()
{
    // These datasets belong to dbhouse and outlive the window, so closing them here leaves no rows
    // of this window behind.
    dbhouse->qcwhzbd->close();
    dbhouse->qplhz->close();
    dbhouse->qplmx->close();
}

void StatementWindow::pgcChange()
{
    if (pgc->currentWidget() == TabSheet1)
        dbhouse->qcwhzbd->close();
}

void StatementWindow::BitBtn9Click()
{
    // Without a match, focus moves to the period start for customers and to the code box for
    // suppliers; a chosen party fills name and code and moves on to the period.
    const PartyLookup found = LookUpParty(this, m_side, Edit1->text());
    if (!found.matched) {
        (m_side.side == Side::Customer ? Edit2 : Edit4)->setFocus();
        return;
    }
    if (found.chosen) {
        Edit1->setText(found.chosen->name);
        Edit4->setText(found.chosen->code);
        Edit2->setFocus();
    }
    // Reached after any match, chosen or not, and hides the name's picker either way.
    BitBtn9->hide();
}

void StatementWindow::BitBtn1Click()
{
    // Only the code is required; the name is passed on as typed and may be empty.
    if (Edit4->text().isEmpty()) {
        Prompt::message(m_side.codeMissing);
        return;
    }
    QString problem;
    // A period that doesn't read stops here with the message StatementPeriod::read left in
    // problem.
    const std::optional<StatementPeriod> period =
        StatementPeriod::read(Edit2->text(), Edit3->text(), &problem);
    if (!period) {
        Prompt::message(problem);
        return;
    }
    // The build gets both connections and today's date, and reports through pgg1.
    StatementBuild statement(m_side.side, *dbhouse->adoconn, *dbhouse->adobd, QDate::currentDate());
    statement.progress = feed(pgg1);
    statement.buildOne(Edit4->text(), Edit1->text(), *period);
    Dataset *q = dbhouse->qcwhzbd;
    q->close();
    // The new statement is shown by pxdrq and then iid, and pages on pxdrq.
    q->setSql(QStringLiteral("select * from x_cwmxb order by pxdrq,iid "));
    openPaged(q, QStringLiteral("pxdrq"));
}

void StatementWindow::BitBtn18Click()
{
    QString problem;
    const std::optional<StatementPeriod> period =
        StatementPeriod::read(Edit8->text(), Edit9->text(), &problem);
    if (!period) {
        Prompt::message(problem);
        return;
    }
    // Builds every party's statement; no party code is asked for.
    StatementBuild statement(m_side.side, *dbhouse->adoconn, *dbhouse->adobd, QDate::currentDate());
    statement.progress = feed(pgg2);
    statement.buildAll(*period);
    // Reopening the summaries also reopens the lines of the first summary row.
    openSummaries();
}

void StatementWindow::openSummaries()
{
    Dataset *q = dbhouse->qplhz;
    q->close();
    // bqjyje above 0 counts as owing for rbb2; 0 or below, e.g. 0.00 or -15.50, counts as settled
    // for rbb3.
    if (rbb2->isChecked()) {
        q->setSql(QStringLiteral("select * from x_cwhzb where bqjyje> :t0  order by iid "));
        q->setParameter(QStringLiteral("t0"), 0);
    } else if (rbb3->isChecked()) {
        q->setSql(QStringLiteral("select * from x_cwhzb where bqjyje<= :t0  order by iid "));
        q->setParameter(QStringLiteral("t0"), 0);
    } else {
        q->setSql(QStringLiteral("select * from x_cwhzb    order by iid "));
    }
    openPaged(q);
    q->first();
    // Called directly as well as through currentChanged, so an empty result still reopens the
    // lines, then under an empty code.
    openPartyLines();
}

// Matched by code: two parties of one name keep their own lines.
void StatementWindow::openPartyLines()
{
    Dataset *summary = dbhouse->qplhz;
    // A closed or empty summary gives an empty code.
    const QString khbh = summary->isActive() && !summary->isEmpty()
                             ? summary->field(QStringLiteral("khbh")).asString()
                             : QString();
    Dataset *q = dbhouse->qplmx;
    q->close();
    q->setSql(QStringLiteral("select * from x_cwmxb where khbh= :khbh  order by iid "));
    q->setParameter(QStringLiteral("khbh"), khbh);
    openPaged(q);
}

void StatementWindow::rbb1Click()
{
    openSummaries();
}

void StatementWindow::rbb2Click()
{
    openSummaries();
}

void StatementWindow::BitBtn5Click()
{
    // Each export writes the dataset behind its grid with that grid's columns.
    ExportGridEhToXls(dbhouse->qcwhzbd, DBGridEh2);
}

void StatementWindow::BitBtn25Click()
{
    ExportGridEhToXls(dbhouse->qplhz, DBGridEh4);
}

void StatementWindow::BitBtn19Click()
{
    ExportGridEhToXls(dbhouse->qplmx, DBGridEh5);
}

bool StatementWindow::confirmDelete()
{
    // Only a Yes goes on; any other answer leaves both tables untouched and returns false.
    if (Prompt::riskyQuestion(QStringLiteral("您确定要删除当前对账数据吗？")) != Prompt::Yes)
        return false;
    // Deletes every row of both tables, for all parties, not just the shown one, with lines before
    // summaries and both under one transaction.
    Transaction transaction(*dbhouse->adobd);
    Dataset *q = dbhouse->qupbd;
    q->setSql(QStringLiteral("delete from x_cwmxb "));
    q->execute();
    q->setSql(QStringLiteral("delete from x_cwhzb "));
    q->execute();
    transaction.commit();
    return true;
}

void StatementWindow::BitBtn4Click()
{
    Dataset *q = dbhouse->qcwhzbd;
    // Asks for confirmation only when the grid has rows, and does nothing if the answer isn't Yes.
    if (!q->isActive() || q->isEmpty() || !confirmDelete())
        return;
    q->close();
    // Reopened over the emptied table, so the grid shows it empty.
    q->setSql(QStringLiteral("select * from x_cwmxb order by iid "));
    openPaged(q);
    Prompt::message(QStringLiteral("数据删除成功！"));
}

void StatementWindow::BitBtn29Click()
{
    Dataset *q = dbhouse->qplhz;
    if (!q->isActive() || q->isEmpty() || !confirmDelete())
        return;
    // The summaries reopen empty and take their lines with them.
    openSummaries();
    Prompt::message(QStringLiteral("数据删除成功！"));
}

QString StatementWindow::templatePath() const
{
    // The side's template path under report/ is appended to the program folder as it stands.
    return Os::programFolder() + m_side.templateFile;
}

void StatementWindow::previewStatement()
{
    // qkh and qdd are closed before the template loads.
    dbhouse->qkh->close();
    dbhouse->qdd->close();
    // If the template doesn't load, no preview is shown and nothing reports it here.
    if (m_report->loadFromFile(templatePath()))
        m_report->showPreview(this);
}

void StatementWindow::BitBtn17Click()
{
    Dataset *q = dbhouse->qcwhzbd;
    if (!q->isActive() || q->isEmpty())
        return;
    PrintDocKind = 55;
    StatementPrint print(*dbhouse->adoconn, *dbhouse->adobd, QDate::currentDate());
    // Stages the party that the one-party grid shows, in sort-key order, then reopens the grid at
    // its first row before the preview.
    print.stage(print.shownParty(), StatementPrint::KeyOrder::BySortKey);
    q->reopen();
    q->first();
    previewStatement();
}

void StatementWindow::BitBtn22Click()
{
    Dataset *q = dbhouse->qplhz;
    if (!q->isActive() || q->isEmpty())
        return;
    PrintDocKind = 55;
    StatementPrint print(*dbhouse->adoconn, *dbhouse->adobd, QDate::currentDate());
    // Stages the party of the current summary row in entry order, then reopens that party's lines.
    print.stage(q->field(QStringLiteral("khbh")).asString(), StatementPrint::KeyOrder::ByEntry);
    openPartyLines();
    previewStatement();
}

void StatementWindow::BitBtn2Click()
{
    // Opens the side's template in the designer, whether or not a statement has been built.
    m_report->designFile(templatePath(), this);
}

void StatementWindow::N1Click()
{
    Dataset *q = dbhouse->qplmx;
    if (!q->isActive() || q->isEmpty())
        return;
    // The row key is kept before the dialog, because the datasets are reopened afterwards and the
    // same row is found again by it.
    const qint64 iid = q->field(QStringLiteral("iid")).asLargeInt();
    auto amount = [q](const char *field) {
        const Field f = q->field(QString::fromLatin1(field));
        // A null amount shows as an empty box and an empty box goes back as null, so unset amounts
        // stay unset.
        return f.isNull() ? QString() : ValueText::number(f.asFloat());
    };
    TFormxgcwdz dialog(this);
    dialog.Edit1->setText(amount("je"));
    dialog.Edit2->setText(amount("yfkje"));
    dialog.Edit3->setText(amount("qkje"));
    dialog.Edit4->setText(q->field(QStringLiteral("bzsm")).asString());
    // Any result other than 6 leaves the line unchanged.
    if (Prompt::execModal(&dialog) != 6)
        return;
    QVariantList amounts;
    // The boxes are read in the order je, yfkje, qkje, which the positions passed to
    // EditStatementLine follow.
    for (QLineEdit *edit : {dialog.Edit1, dialog.Edit2, dialog.Edit3}) {
        if (edit->text().trimmed().isEmpty()) {
            amounts << QVariant();
            continue;
        }
        double value = 0;
        // One box that doesn't read as a number stops the whole edit before anything is written.
        if (!ReadNumberBox(edit, QStringLiteral("金额"), &value))
            return;
        amounts << value;
    }
    EditStatementLine(*dbhouse->adobd, iid, amounts.at(0), amounts.at(1), amounts.at(2),
                      dialog.Edit4->text());
    // The summary row of the party changed with its lines.
    dbhouse->qplhz->reopen();
    openPartyLines();
    // Finds the edited line again by its key after the lines were reopened.
    q->locate(QStringLiteral("iid"), iid);
    // The one-party grid shows the same line table, so it is reopened too, but only if it is open.
    if (dbhouse->qcwhzbd->isActive())
        dbhouse->qcwhzbd->reopen();
}
