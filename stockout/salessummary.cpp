/*
 * Builds and runs the sales summary window shared by the by-goods and by-customer forms. build
 * lays out the filter row, the grid over dbhouse->qtjcx and a four-panel status bar, then FormShow
 * presets the dates. "统计" turns the filter boxes into a grouped query on the sales line table and
 * opens it a page at a time into the grid. It then runs the same measures ungrouped on qsum for
 * the status-bar totals. Export reads qtjcx through the grid, and closing the form closes qtjcx.
 */
#include "salessummary.h"

#include "columns.h"
#include "customerlookup.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "documents/listfilter.h"
#include "documents/pickerbutton.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/grid/listgrid.h"
#include "platform/text/money.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/statuspanels.h"
#include "stockout/stockoutkinds.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Three measures net of returns: sl minus thsl (expr1001), je minus thje (expr1002), and dj minus
// jhdj times the net quantity (expr1003). For example, dj 12, jhdj 9, sl 5 and thsl 1 give
// expr1003 = 3 × 4 = 12. The trailing space lets "from" follow directly in both queries.
const QString Measures = QStringLiteral("sumdecimal(sl-thsl) as expr1001,sumdecimal(je-thje) as "
                                        "expr1002,sumdecimal( (dj-jhdj)*(sl-thsl) ) as expr1003 ");

} // namespace

void SalesSummaryBase::build()
{
    // The title-bar close button is removed; BitBtn3 ("返回") closes the window instead.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto *filter = new QGroupBox(QStringLiteral("统计条件"), this);
    auto *row = new QHBoxLayout(filter);
    // Each box is preceded by its caption label in the single filter row and gets an object name.
    const auto addBox = [&](const QString &name, const QString &caption) {
        row->addWidget(new QLabel(caption, filter));
        auto *box = new QLineEdit(filter);
        box->setObjectName(name);
        row->addWidget(box);
        return box;
    };
    const auto addButton = [&](const QString &name, const QString &caption) {
        QPushButton *button = namedButton(name, caption, filter);
        row->addWidget(button);
        return button;
    };
    // Only the by-customer variant creates Edit4 and BitBtn6. Otherwise both stay null, so every
    // use of them is behind m_byCustomer or reachable only through BitBtn6.
    if (m_byCustomer) {
        Edit4 = addBox(QStringLiteral("Edit4"), QStringLiteral("客户编号名称"));
        BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral(">>>"));
        Guard::onClicked(BitBtn6, this, &SalesSummaryBase::BitBtn6Click);
    }
    Edit1 = addBox(QStringLiteral("Edit1"), QStringLiteral("商品编号名称规格"));
    Edit2 = addBox(QStringLiteral("Edit2"), QStringLiteral("日期从"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    Edit3 = addBox(QStringLiteral("Edit3"), QStringLiteral("到"));
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral(">>>"));
    PickerButton::attach(Edit2, BitBtn4);
    PickerButton::attach(Edit3, BitBtn5);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("统计"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    row->addStretch();
    Guard::onClicked(BitBtn1, this, &SalesSummaryBase::BitBtn1Click);
    Guard::onClicked(BitBtn2, this, &SalesSummaryBase::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    Guard::onClicked(BitBtn4, this, &SalesSummaryBase::BitBtn4Click);
    Guard::onClicked(BitBtn5, this, &SalesSummaryBase::BitBtn5Click);

    // Customer columns lead only in the by-customer variant. The three measure columns use the
    // Measures aliases and show two decimals.
    QList<GridColumn> columns;
    if (m_byCustomer)
        columns << stockOutColumn("khbh", "客户编号", 90)
                << stockOutColumn("khmc", "客户名称", 150);
    columns << stockOutColumn("spbh", "商品编号", 100) << stockOutColumn("spmc", "商品名称", 150)
            << stockOutColumn("xhgg", "型号规格", 100)
            << stockOutColumn("expr1001", "数量", 90, "0.00")
            << stockOutColumn("expr1002", "销售金额", 100, "0.00")
            << stockOutColumn("expr1003", "利润金额", 100, "0.00");
    dbgrid3 = new ListGrid(this);
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    dbgrid3->setColumns(columns);
    // The grid shows qtjcx, the same dataset BitBtn1Click fills, BitBtn2Click exports and
    // formClose closes.
    dbgrid3->setDataset(dbhouse->qtjcx);
    sb1 = new StatusPanels(4, 160, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    // Panels 0 and 2 hold captions; BitBtn1Click writes the totals into panels 1 and 3.
    sb1->setPanelText(0, QStringLiteral("总销售金额"));
    sb1->setPanelText(2, QStringLiteral("总利润金额"));

    auto *layout = new QVBoxLayout(page());
    layout->addWidget(filter);
    layout->addWidget(dbgrid3, 1);
    layout->addWidget(sb1);
    // FormShow only presets the dates; no query is opened, so the grid stays empty until "统计".
    FormShow();
}

void SalesSummaryBase::FormShow()
{
    // The preset range runs from 30 days before today through today.
    const QDate today = QDate::currentDate();
    Edit2->setText(ValueText::date(today.addDays(-30)));
    Edit3->setText(ValueText::date(today));
}

void SalesSummaryBase::BitBtn1Click()
{
    Dataset *rows = dbhouse->qtjcx;
    // qtjcx is closed before the filter is rebuilt. If addDates refuses the dates, the method
    // returns with the grid left closed and empty.
    rows->close();
    using Match = ListFilter::Match;
    ListFilter filter;
    // Each search matches the start of any of its listed columns.
    filter.addSearch(Edit1->text(),
                     {{"spbh", Match::Starts}, {"spmc", Match::Starts}, {"xhgg", Match::Starts}});
    if (m_byCustomer)
        filter.addSearch(Edit4->text(), {{"khbh", Match::Starts}, {"khmc", Match::Starts}});
    if (!filter.addDates(Edit2->text(), Edit3->text()))
        return;
    // Grouped in the order the rows are shown, so that the first page needs no second sort.
    const QString groups = m_byCustomer ? QStringLiteral("spbh,spmc,xhgg,khbh,khmc")
                                        : QStringLiteral("spbh,spmc,xhgg");
    // In the by-goods variant this gives "select spbh,spmc,xhgg,<measures>from <line table><where>
    // group by spbh,spmc,xhgg order by spbh,spmc ".
    filter.prepare(rows, QStringLiteral("select %1,%2from %3%4 group by %1 order by spbh,spmc ")
                             .arg(groups, Measures, SalesKind().lineTable, filter.where()));
    // A page at a time in the rows' order; the grouped columns together tell the rows apart.
    if (m_byCustomer)
        rows->setPaging(QStringLiteral("spbh,spmc,xhgg,khbh"), QStringLiteral("khmc"));
    else
        rows->setPaging(QStringLiteral("spbh,spmc"), QStringLiteral("xhgg"));
    rows->open();
    // qsum gets the same measures and filter without grouping. Its one aggregate row therefore
    // totals every matching line, not just the page shown.
    Dataset *sums = dbhouse->qsum;
    filter.prepare(
        sums,
        QStringLiteral("select %1from %2%3").arg(Measures, SalesKind().lineTable, filter.where()));
    sums->open();
    // Money shown from sums is rounded to cents.
    sb1->setPanelText(
        1, ValueText::number(Money::rounded(sums->field(QStringLiteral("expr1002")).asFloat())));
    sb1->setPanelText(
        3, ValueText::number(Money::rounded(sums->field(QStringLiteral("expr1003")).asFloat())));
    // Only qsum is closed here; qtjcx stays open for the grid and for export.
    sums->close();
}

void SalesSummaryBase::BitBtn2Click()
{
    // Exports the rows qtjcx currently holds, using dbgrid3's columns.
    ExportGridEhToXls(dbhouse->qtjcx, dbgrid3);
}

void SalesSummaryBase::BitBtn4Click()
{
    // Focus moves on to the to-date box only when pickDateInto returns true.
    if (pickDateInto(this, Edit2))
        Edit3->setFocus();
}

void SalesSummaryBase::BitBtn5Click()
{
    pickDateInto(this, Edit3);
}

void SalesSummaryBase::BitBtn6Click()
{
    // This filter takes the customer code ("khbh"), while the line query takes the name; the
    // look-up result is not used.
    LookUpCustomer(this, Edit4, QStringLiteral("khbh"));
}

void SalesSummaryBase::formClose()
{
    // Releases qtjcx; qsum was already closed at the end of BitBtn1Click.
    dbhouse->qtjcx->close();
}
