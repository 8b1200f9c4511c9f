/*
 * A two-tab window of income and expense ledger entries. Each LedgerTab has a filter, buttons and
 * a grid over its own data-module dataset: qsrcx for customers and qzccx for suppliers.
 * TFormcwszgl connects each tab's buttons to its own handlers and passes the tab along. A query
 * reloads the tab's list, then refreshes the status bar with both sides' totals and the balance,
 * whichever tab asked. Adding or deleting an entry runs the query again, and switching tabs closes
 * the hidden tab's list and queries the shown one.
 */
#include "cwszgl.h"

#include "ledgerbook.h"
#include "ledgerquery.h"
#include "slipdialog.h"
#include "slipprint.h"
#include "statementside.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "core/pickdate.h"
#include "documents/docsave.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/db/valuetext.h"
#include "platform/grid/listgrid.h"
#include "platform/report/report.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

TFormcwszgl *Formcwszgl = nullptr;

namespace {

// LedgerTab names its widgets from these lists, so the income and expense tabs get different
// object names.
const LedgerTab::Names IncomeNames{"Edit1",   "rbsr1",   "rbsr2",    "Edit2",    "Edit3",
                                   "BitBtn7", "BitBtn8", "BitBtn1",  "BitBtn2",  "BitBtn4",
                                   "BitBtn5", "BitBtn6", "BitBtn17", "BitBtn19", "DBGridEh2"};
const LedgerTab::Names ExpenseNames{"Edit4",    "rbzc1",    "rbzc2",    "Edit5",    "Edit6",
                                    "BitBtn9",  "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn14",
                                    "BitBtn15", "BitBtn16", "BitBtn18", "BitBtn20", "DBGridEh1"};

// Both sides get the same nine columns; only titles and a few widths differ. hkje is the only
// column with a display format, two decimals.
QList<GridColumn> listColumns(const StatementSide &side)
{
    const bool customers = side.side == Side::Customer;
    const auto column = [](const char *field, const QString &title, int width) {
        GridColumn c{.fieldName = QString::fromLatin1(field), .title = title, .width = width};
        if (c.fieldName == QLatin1String("hkje"))
            c.displayFormat = QStringLiteral("0.00");
        return c;
    };
    return {
        column("zddh", QStringLiteral("自动编号"), 120),
        column("qkdh", customers ? QStringLiteral("出库单号") : QStringLiteral("入库单号"), 128),
        column("khbh", customers ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"), 90),
        column("khmc", customers ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"),
               customers ? 144 : 146),
        column("zy", QStringLiteral("摘要"), customers ? 158 : 128),
        column("hkje", customers ? QStringLiteral("收款金额") : QStringLiteral("付款金额"), 101),
        column("djrq", QStringLiteral("日期"), 90),
        column("bzsm", QStringLiteral("备注"), 133),
        column("sgdh", QStringLiteral("手工单号"), customers ? 122 : 94)};
}

} // namespace

// setChecked does not emit clicked, so the month is marked here but the date boxes stay empty
// until setMonth runs, as FormShow does.
LedgerTab::LedgerTab(const StatementSide &ledgerSide, Dataset *rows, const Names &names,
                     QWidget *parent)
    : QWidget(parent), side(ledgerSide), list(rows)
{
    const bool customers = side.side == Side::Customer;
    const QString income = customers ? QStringLiteral("收入") : QStringLiteral("支出");
    nameBox = namedEdit(QString::fromLatin1(names.nameBox), this);
    startBox = namedEdit(QString::fromLatin1(names.startBox), this);
    endBox = namedEdit(QString::fromLatin1(names.endBox), this);
    monthly = new QRadioButton(QStringLiteral("按月"), this);
    monthly->setObjectName(QString::fromLatin1(names.monthly));
    monthly->setChecked(true);
    yearly = new QRadioButton(QStringLiteral("按年"), this);
    yearly->setObjectName(QString::fromLatin1(names.yearly));
    startButton = namedButton(QString::fromLatin1(names.startButton), QStringLiteral(">>>"), this);
    endButton = namedButton(QString::fromLatin1(names.endButton), QStringLiteral(">>>"), this);
    queryButton = namedButton(QString::fromLatin1(names.query), QStringLiteral("查询统计"), this);
    addButton = namedButton(QString::fromLatin1(names.add), QStringLiteral("新增") + income, this);
    removeButton =
        namedButton(QString::fromLatin1(names.remove), QStringLiteral("删除") + income, this);
    exportButton =
        namedButton(QString::fromLatin1(names.exportList), QStringLiteral("导出Excel"), this);
    closeButton = namedButton(QString::fromLatin1(names.close), QStringLiteral("返回"), this);
    reprintButton = namedButton(QString::fromLatin1(names.reprint), QStringLiteral("重打印"), this);
    designButton = namedButton(QString::fromLatin1(names.design), QStringLiteral("报表设计"), this);
    grid = new ListGrid(this);
    grid->setObjectName(QString::fromLatin1(names.grid));
    grid->setColumns(listColumns(side));
    grid->setDataset(list);
    grid->setEnterMovesToNextColumn(true);

    ConnectPeriodPickers(startBox, startButton, endBox, endButton);
    // These are connected to clicked rather than toggled, so only a user's click refills the
    // dates.
    connect(monthly, &QRadioButton::clicked, this, &LedgerTab::setMonth);
    connect(yearly, &QRadioButton::clicked, this, &LedgerTab::setYear);

    auto *filter = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *filterLayout = new QGridLayout(filter);
    filterLayout->addWidget(new QLabel(customers ? QStringLiteral("客户编号或名称")
                                                 : QStringLiteral("供应商编号或名称"),
                                       filter),
                            0, 0);
    filterLayout->addWidget(nameBox, 0, 1);
    filterLayout->addWidget(monthly, 0, 2);
    filterLayout->addWidget(yearly, 0, 3);
    auto *period = new QGroupBox(QStringLiteral("日期段选择"), filter);
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->addWidget(new QLabel(QStringLiteral("日期从"), period));
    periodLayout->addWidget(startBox);
    periodLayout->addWidget(startButton);
    periodLayout->addWidget(new QLabel(QStringLiteral("到"), period));
    periodLayout->addWidget(endBox);
    periodLayout->addWidget(endButton);
    filterLayout->addWidget(period, 1, 0, 1, 4);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {queryButton, addButton, removeButton, exportButton, closeButton,
                           reprintButton, designButton})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addLayout(buttons);
    // Only the customer tab shows the three hint lines above the grid.
    if (customers) {
        for (const QString &hint :
             {QStringLiteral("提示：添加收入记录，请点击“新增收入”按钮！"),
              QStringLiteral("(如果新增收入后，没有查询到记录，这个日期段改一下)"),
              QStringLiteral("比如可以选择2020-1-1到今天的日期，然后再点“查询统计”按钮！")})
            layout->addWidget(new QLabel(hint, this));
    }
    layout->addWidget(grid, 1);
    // Tab order follows the order of the layout.
    chainTabInLayoutOrder(this);
}

// From any day in April, the first day is April 1, and one month later less one day gives April
// 30. Shorter months and leap years come from the date arithmetic.
void LedgerTab::setMonth()
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    startBox->setText(ValueText::date(first));
    endBox->setText(ValueText::date(first.addMonths(1).addDays(-1)));
}

void LedgerTab::setYear()
{
    const int year = QDate::currentDate().year();
    startBox->setText(ValueText::date(QDate(year, 1, 1)));
    endBox->setText(ValueText::date(QDate(year, 12, 31)));
}

// The income tab is added first, so index 0 is TabSheet1, which pgg1Change relies on. The status
// bar has six panels: panels 0, 2 and 4 hold labels, and panels 1, 3 and 5 receive income, expense
// and balance from query.
TFormcwszgl::TFormcwszgl() : MdiForm(Formcwszgl, QStringLiteral("财务收支管理"))
{
    setObjectName(QStringLiteral("Formcwszgl"));
    pgg1 = new QTabWidget(this);
    pgg1->setObjectName(QStringLiteral("pgg1"));
    TabSheet1 = new LedgerTab(StatementSide::of(Side::Customer), dbhouse->qsrcx, IncomeNames, pgg1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 =
        new LedgerTab(StatementSide::of(Side::Supplier), dbhouse->qzccx, ExpenseNames, pgg1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    pgg1->addTab(TabSheet1, QStringLiteral("收入管理"));
    pgg1->addTab(TabSheet2, QStringLiteral("支出管理"));

    sb1 = new StatusPanels(6, 120, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    const QString labels[] = {QStringLiteral("合计收入"), QStringLiteral("合计支出"),
                              QStringLiteral("结余金额")};
    for (int i = 0; i < 3; ++i) {
        sb1->setPanelText(2 * i, labels[i]);
        sb1->setPanelAlignment(2 * i, Qt::AlignCenter);
    }
    RMsdg = new Report(this);

    auto *layout = new QVBoxLayout(page());
    layout->addWidget(pgg1, 1);
    layout->addWidget(sb1);

    connectTab(TabSheet1);
    connectTab(TabSheet2);
    // Switching tabs and the first FormShow both run through Guard, like every button handler
    // here.
    connect(pgg1, &QTabWidget::currentChanged, this, Guard::guarded([this] { pgg1Change(); }));
    Guard::run([this] { FormShow(); });
}

void TFormcwszgl::connectTab(LedgerTab *tab)
{
    Guard::onClicked(tab->queryButton, this, &TFormcwszgl::query, tab);
    Guard::onClicked(tab->addButton, this, &TFormcwszgl::addEntry, tab);
    Guard::onClicked(tab->removeButton, this, &TFormcwszgl::removeEntry, tab);
    Guard::onClicked(tab->reprintButton, this, &TFormcwszgl::reprint, tab);
    Guard::onClicked(tab->designButton, this, &TFormcwszgl::design, tab);
    connect(tab->exportButton, &QPushButton::clicked, this,
            Guard::guarded([tab] { ExportGridEhToXls(tab->list, tab->grid); }));
    connect(tab->closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// Both tabs start with no name filter and the current month, but only the income tab is loaded.
void TFormcwszgl::FormShow()
{
    for (LedgerTab *tab : {TabSheet1, TabSheet2}) {
        tab->nameBox->clear();
        tab->setMonth();
    }
    query(TabSheet1);
}

// The base query carries the name filter and dates. Copies of it are narrowed to one ledger kind
// each: the tab's own kind for the list, and customer and supplier for the two totals. The totals
// therefore follow the same filter whichever tab asked. If setPeriod fails, nothing is reloaded.
void TFormcwszgl::query(LedgerTab *tab)
{
    // The name box matches the partner's name only.
    LedgerQuery period(
        QStringLiteral("khmc like :khmc "),
        {{QStringLiteral("khmc"), QLatin1Char('%') + tab->nameBox->text() + QLatin1Char('%')}});
    if (!period.setPeriod(tab->startBox, tab->endBox))
        return;
    LedgerQuery own = period;
    own.setKind(tab->side.account.ledgerKind);
    own.openList(tab->list, QStringLiteral(" order by zddh"));

    LedgerQuery income = period;
    income.setKind(StatementSide::of(Side::Customer).account.ledgerKind);
    sb1->setPanelText(1, ValueText::number(income.total(dbhouse->qsum)));
    LedgerQuery expense = period;
    expense.setKind(StatementSide::of(Side::Supplier).account.ledgerKind);
    sb1->setPanelText(3, ValueText::number(expense.total(dbhouse->qsum)));
    // The balance is worked out from the totals as shown.
    bool ok = false;
    const double balance =
        ValueText::toNumber(sb1->panelText(1), &ok) - ValueText::toNumber(sb1->panelText(3), &ok);
    sb1->setPanelText(5, ValueText::number(balance));
}

// The dialog lives only in the inner scope, so it is destroyed before the list is queried again.
// Which dialog is shown depends on the tab's side, and its ini button is pressed before it opens
// modally.
void TFormcwszgl::addEntry(LedgerTab *tab)
{
    if (!dbhouse->adoconn->isConnected())
        dbhouse->EnsureConnected();
    {
        std::unique_ptr<SlipDialog> slip;
        if (tab->side.side == Side::Customer)
            slip = std::make_unique<TFormxzsr>(this);
        else
            slip = std::make_unique<TFormxzzc>(this);
        slip->ini->click();
        Prompt::execModal(slip.get());
    }
    query(tab);
}

// Nothing happens without an open, non-empty list or without a Yes. The current row is identified
// by iid in dd_hkb, a false result shows the stale-document message, and the list is queried again
// either way.
void TFormcwszgl::removeEntry(LedgerTab *tab)
{
    if (!tab->list->isActive() || tab->list->isEmpty())
        return;
    if (Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗？")) != Prompt::Yes)
        return;
    if (!DeleteLedgerRow(tab->side, ShownRow::current(*tab->list, QStringLiteral("dd_hkb"),
                                                      {QStringLiteral("iid")})))
        Prompt::message(StaleDocument::message());
    query(tab);
}

// The current list row is staged first, because the preview reads what StageLedgerSlip wrote.
void TFormcwszgl::reprint(LedgerTab *tab)
{
    if (!tab->list->isActive() || tab->list->isEmpty())
        return;
    StageLedgerSlip(*tab->list);
    PreviewLedgerSlip(*RMsdg, tab->side, this);
}

// Opens the designer on the template file for this tab's side.
void TFormcwszgl::design(LedgerTab *tab)
{
    RMsdg->designFile(SlipTemplatePath(tab->side), this);
}

// Closing the hidden tab's list means only the shown tab's dataset stays open.
void TFormcwszgl::pgg1Change()
{
    LedgerTab *shown = pgg1->currentIndex() == 0 ? TabSheet1 : TabSheet2;
    LedgerTab *other = shown == TabSheet1 ? TabSheet2 : TabSheet1;
    other->list->close();
    query(shown);
}

// Both tab datasets belong to the data module, so they are closed here rather than left open after
// the window.
void TFormcwszgl::formClose()
{
    dbhouse->qsrcx->close();
    dbhouse->qzccx->close();
}
