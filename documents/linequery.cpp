/*
 * Builds and runs the read-only query window over a document kind's stored lines. build lays out
 * the filter boxes, buttons, grid and status bar once, from the constructor. FormShow fills the
 * warehouse choices, sets the period and runs the first query. BitBtn1Click turns the boxes into a
 * ListFilter, opens the kind's line dataset a page at a time, and reads the quantity and amount
 * totals over the same filter through qsum. The line dataset lives in the shared data module and
 * is reached through the kind's member pointer; formClose closes it.
 */
#include "linequery.h"

#include "dockind.h"
#include "listfilter.h"
#include "pickerbutton.h"
#include "queries.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/namedchild.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Static, so the constructor can pass the caption to MdiForm before m_kind is set.
QString LineQueryBase::windowCaption(const DocKind &kind)
{
    return kind.lineQueryCaption;
}

// Boxes are found again by object name, so the names given in build are the ones every slot relies
// on.
QLineEdit *LineQueryBase::edit(const QString &name) const
{
    return namedChild<QLineEdit>(this, name);
}

void LineQueryBase::build()
{
    // With no title-bar close button, the window is left through "返回", which calls close.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(page());
    auto *filter = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *g = new QGridLayout(filter);
    // addBox returns the new box so that addPicker can attach its button to it.
    const auto addBox = [&](int row, int column, const QString &name, const QString &caption) {
        g->addWidget(new QLabel(caption, filter), row, column);
        auto *box = new QLineEdit(filter);
        box->setObjectName(name);
        g->addWidget(box, row, column + 1);
        return box;
    };
    const auto addPicker = [&](int row, int column, const QString &name, QLineEdit *box,
                               void (LineQueryBase::*slot)()) {
        auto *button = new QPushButton(QStringLiteral(">>>"), filter);
        button->setObjectName(name);
        g->addWidget(button, row, column);
        PickerButton::attach(box, button);
        Guard::onClicked(button, this, slot);
    };
    // Each filter takes a label, a box and a button, so the row-0 filters start at columns 0, 3
    // and 6.
    addPicker(0, 2, QStringLiteral("BitBtn4"),
              addBox(0, 0, QStringLiteral("Edit4"), m_kind.listPartnerCaption),
              &LineQueryBase::BitBtn4Click);
    addPicker(0, 5, QStringLiteral("BitBtn2"),
              addBox(0, 3, QStringLiteral("Edit2"), QStringLiteral("日期从")),
              &LineQueryBase::BitBtn2Click);
    addPicker(0, 8, QStringLiteral("BitBtn3"),
              addBox(0, 6, QStringLiteral("Edit3"), QStringLiteral("到")),
              &LineQueryBase::BitBtn3Click);
    // Row 1 keeps the same columns 0, 3 and 6 so its labels line up under row 0.
    addBox(1, 0, QStringLiteral("Edit1"), m_kind.listNumberCaption);
    g->addWidget(new QLabel(QStringLiteral("仓库名"), filter), 1, 3);
    // Editable so a name can be typed; the text "所有" skips the warehouse condition in
    // BitBtn1Click.
    m_warehouse = new QComboBox(filter);
    m_warehouse->setObjectName(QStringLiteral("cbck"));
    m_warehouse->setEditable(true);
    m_warehouse->setMaxVisibleItems(12);
    g->addWidget(m_warehouse, 1, 4);
    addBox(1, 6, QStringLiteral("Edit5"), QStringLiteral("备注"));
    addBox(2, 0, QStringLiteral("Edit6"), m_kind.lineQueryGoodsCaption);
    layout->addWidget(filter);

    auto *buttons = new QHBoxLayout;
    // The buttons are looked up again by these names below to connect their slots.
    const std::pair<const char *, QString> commands[] = {
        {"spSkinButton5", QStringLiteral("查询")},
        {"spSkinButton2", QStringLiteral("导出Excel")},
        {"spSkinButton4", QStringLiteral("返回")}};
    for (const auto &[name, caption] : commands) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    Guard::onClicked(namedChild<QPushButton>(this, QStringLiteral("spSkinButton5")), this,
                     &LineQueryBase::BitBtn1Click);
    Guard::onClicked(namedChild<QPushButton>(this, QStringLiteral("spSkinButton2")), this,
                     &LineQueryBase::spSkinButton2Click);
    // "返回" is wired with a plain connect straight to close.
    connect(namedChild<QPushButton>(this, QStringLiteral("spSkinButton4")), &QPushButton::clicked,
            this, &QWidget::close);

    // Stretch factor 1 gives the grid all spare height.
    m_grid = new ListGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    layout->addWidget(m_grid, 1);
    // Panels 0 and 2 hold the labels; showTotals writes the values into panels 1 and 3.
    m_status = new StatusPanels(4, 120, this);
    m_status->setObjectName(QStringLiteral("sb1"));
    m_status->setPanelText(0, QStringLiteral("总数量"));
    m_status->setPanelText(2, QStringLiteral("总金额"));
    layout->addWidget(m_status);
}

void LineQueryBase::FormShow()
{
    // The warehouse choices are refilled each time the window is shown.
    fillChoices(m_warehouse, QStringLiteral("select * from dd_ckmcb order by ckmc "),
                QStringLiteral("ckmc"));
    const QDate today = QDate::currentDate();
    // The default period runs from 15 days before today through today, e.g. on the 20th from the
    // 5th.
    edit(QStringLiteral("Edit2"))->setText(ValueText::date(today.addDays(-15)));
    edit(QStringLiteral("Edit3"))->setText(ValueText::date(today));
    m_grid->setDataset(dbhouse->*m_kind.lineQuery);
    // The first query runs at once with these defaults.
    BitBtn1Click();
}

void LineQueryBase::showTotals(double quantity, double amount)
{
    m_status->setPanelText(1, ValueText::number(quantity));
    m_status->setPanelText(3, ValueText::number(amount));
}

void LineQueryBase::BitBtn1Click()
{
    using Match = ListFilter::Match;
    ListFilter filter;
    // An empty box adds no condition; otherwise the code matches at its start, and the name or
    // phone anywhere.
    filter.addSearch(
        edit(QStringLiteral("Edit4"))->text(),
        {{"khbh", Match::Starts}, {"khmc", Match::Contains}, {"lxdh", Match::Contains}});
    // addDates has already shown the message; closing the list and zeroing the totals leaves no
    // rows from an earlier filter on screen.
    if (!filter.addDates(edit(QStringLiteral("Edit2"))->text(),
                         edit(QStringLiteral("Edit3"))->text())) {
        (dbhouse->*m_kind.lineQuery)->close();
        showTotals(0, 0);
        return;
    }
    // Wraps the text in "%" on both sides so like matches it anywhere.
    const auto contains = [](const QString &text) {
        return QVariant(QLatin1Char('%') + text + QLatin1Char('%'));
    };
    const QString remark = edit(QStringLiteral("Edit5"))->text();
    if (!remark.isEmpty())
        filter.add(QStringLiteral("bzsm like :bzsm"), QStringLiteral("bzsm"), contains(remark));
    const QString number = edit(QStringLiteral("Edit1"))->text();
    if (!number.isEmpty())
        filter.add(QStringLiteral("%1 like :number").arg(m_kind.keyColumn),
                   QStringLiteral("number"), contains(number));
    filter.addSearch(
        edit(QStringLiteral("Edit6"))->text(),
        {{"spbh", Match::Contains}, {"spmc", Match::Contains}, {"xhgg", Match::Contains}});
    if (m_warehouse->currentText() != QStringLiteral("所有"))
        filter.add(QStringLiteral("ckmc= :ckmc"), QStringLiteral("ckmc"),
                   m_warehouse->currentText());
    // Only when the kind is scoped and the operator's scope is not "所有" are the lines limited to
    // those whose czy is the operator's name.
    if (m_kind.lineQueryScoped && OperatorScope != QStringLiteral("所有"))
        filter.add(QStringLiteral("czy= :czy"), QStringLiteral("czy"), OperatorName);

    Dataset *list = dbhouse->*m_kind.lineQuery;
    filter.prepare(list, QStringLiteral("select * from %1%2 order by %3,iid ")
                             .arg(m_kind.lineTable, filter.where(), m_kind.keyColumn));
    // Long lists come a page at a time as the grid scrolls; numbers follow the day, so the
    // first page is read by the period.
    list->setPaging(m_kind.keyColumn, QStringLiteral("iid"), Dataset::FirstPage::ByFilter);
    list->open();
    Dataset *sums = dbhouse->qsum;
    // The same where clause and parameters as the list, so the totals cover every matching row,
    // not only the pages loaded.
    filter.prepare(
        sums,
        QStringLiteral("select sumdecimal(sl) as expr1001,sumdecimal(je) as expr1002 from %1%2")
            .arg(m_kind.lineTable, filter.where()));
    sums->open();
    showTotals(sums->field(QStringLiteral("expr1001")).asFloat(),
               sums->field(QStringLiteral("expr1002")).asFloat());
    // qsum is shared, so it is closed as soon as its two values are read.
    sums->close();
}

void LineQueryBase::BitBtn2Click()
{
    // Focus moves on to the end date only when a start date was picked.
    if (pickDateInto(this, edit(QStringLiteral("Edit2"))))
        edit(QStringLiteral("Edit3"))->setFocus();
}

void LineQueryBase::BitBtn3Click()
{
    pickDateInto(this, edit(QStringLiteral("Edit3")));
}

void LineQueryBase::spSkinButton2Click()
{
    // Exports the kind's line dataset through the grid.
    ExportGridEhToXls(dbhouse->*m_kind.lineQuery, m_grid);
}

// Closes the kind's shared line dataset along with the window.
void LineQueryBase::formClose()
{
    (dbhouse->*m_kind.lineQuery)->close();
}
