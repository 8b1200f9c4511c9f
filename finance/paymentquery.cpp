/*
 * Builds and drives a read-only list of one side's ledger rows, either customer receipts or
 * supplier payments. It has a filter row of partner text and a date period, a grid bound to the
 * dataset the caller hands in, and a status bar that shows the total. Building the form sets a
 * default period of the last thirty days and runs the query at once. Each query reopens the list
 * through LedgerQuery and computes the total in the shared qsum dataset. Closing the form closes
 * the list dataset.
 */
#include "paymentquery.h"

#include "ledgerquery.h"
#include "statementside.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "core/pickdate.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void PaymentQueryForm::buildControls()
{
    // Titles, widths and labels differ by side, but both sides show the same field names.
    const bool customers = m_side.side == Side::Customer;
    Edit59 = namedEdit(QStringLiteral("Edit59"), this);
    Edit60 = namedEdit(QStringLiteral("Edit60"), this);
    Edit61 = namedEdit(QStringLiteral("Edit61"), this);
    BitBtn61 = namedButton(QStringLiteral("BitBtn61"), QStringLiteral("查询"), this);
    BitBtn62 = namedButton(QStringLiteral("BitBtn62"), QStringLiteral("导出Excel"), this);
    BitBtn63 = namedButton(QStringLiteral("BitBtn63"), QStringLiteral(">>>"), this);
    BitBtn64 = namedButton(QStringLiteral("BitBtn64"), QStringLiteral(">>>"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("返回"), this);
    ConnectPeriodPickers(Edit60, BitBtn63, Edit61, BitBtn64);

    DBGridEh1 = new ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(
        {{.fieldName = QStringLiteral("zddh"), .title = QStringLiteral("自动编号"), .width = 120},
         {.fieldName = QStringLiteral("khbh"),
          .title = customers ? QStringLiteral("客户编号") : QStringLiteral("供货商编号"),
          .width = 90},
         {.fieldName = QStringLiteral("khmc"),
          .title = customers ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"),
          .width = customers ? 115 : 179},
         {.fieldName = QStringLiteral("zy"),
          .title = QStringLiteral("摘要"),
          .width = customers ? 90 : 105},
         {.fieldName = QStringLiteral("hkje"),
          .title = customers ? QStringLiteral("收款金额") : QStringLiteral("付款金额"),
          .width = 101,
          .displayFormat = QStringLiteral("0.00")},
         {.fieldName = QStringLiteral("djrq"), .title = QStringLiteral("日期"), .width = 90},
         {.fieldName = QStringLiteral("bzsm"), .title = QStringLiteral("备注"), .width = 133},
         {.fieldName = QStringLiteral("czy"),
          .title = QStringLiteral("操作员"),
          .width = customers ? 90 : 80}});
    // The grid shows the caller's dataset. The form does not delete it; it only closes it in
    // formClose.
    DBGridEh1->setDataset(m_list);

    // There are two panels: panel 0 holds the fixed caption and panel 1 holds the total that each
    // query writes.
    sb1 = new StatusPanels(2, 200, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanelText(0, customers ? QStringLiteral("总收款金额") : QStringLiteral("总付款金额"));
    sb1->setPanelAlignment(0, Qt::AlignCenter);

    Guard::onClicked(BitBtn61, this, &PaymentQueryForm::BitBtn61Click);
    Guard::onClicked(BitBtn62, this, &PaymentQueryForm::BitBtn62Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    auto *filter = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *grid = new QGridLayout(filter);
    grid->addWidget(
        new QLabel(customers ? QStringLiteral("客户姓名") : QStringLiteral("供货商名称"), filter),
        0, 0);
    grid->addWidget(Edit59, 0, 1);
    grid->addWidget(
        new QLabel(customers ? QStringLiteral("收款日期从") : QStringLiteral("付款日期从"), filter),
        0, 2);
    grid->addWidget(Edit60, 0, 3);
    grid->addWidget(BitBtn63, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("到"), filter), 0, 5);
    grid->addWidget(Edit61, 0, 6);
    grid->addWidget(BitBtn64, 0, 7);
    grid->addWidget(BitBtn61, 0, 8);
    grid->addWidget(BitBtn62, 0, 9);
    grid->addWidget(BitBtn1, 0, 10);
    grid->setColumnStretch(11, 1);

    auto *layout = new QVBoxLayout(page());
    layout->addWidget(filter);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(sb1);
    chainTabInLayoutOrder(this);
    // FormShow runs while the form is built, so the list is already filled for the default period
    // when the form first appears.
    Guard::run([this] { FormShow(); });
}

void PaymentQueryForm::FormShow()
{
    Edit59->clear();
    const QDate today = QDate::currentDate();
    // The default period runs from thirty days before today up to today.
    Edit60->setText(ValueText::date(today.addDays(-30)));
    Edit61->setText(ValueText::date(today));
    BitBtn61Click();
}

void PaymentQueryForm::BitBtn61Click()
{
    const QString partner = Edit59->text();
    // An empty partner text gives the patterns "%" and "%%", so every partner's rows are listed.
    LedgerQuery query(QStringLiteral("(khbh like :khbh or khmc like :khmc  ) "),
                      {{QStringLiteral("khbh"), partner + QLatin1Char('%')},
                       {QStringLiteral("khmc"), QLatin1Char('%') + partner + QLatin1Char('%')}});
    // When setPeriod refuses the dates, nothing is reopened and the previous list and total stay
    // on screen.
    if (!query.setPeriod(Edit60, Edit61))
        return;
    // The rows are limited to this side's ledger kind, which keeps receipts apart from payments.
    query.setKind(m_side.account.ledgerKind);
    query.openList(m_list, QStringLiteral(" order by khbh,khmc,zddh "));
    // The total is computed with the same filter and period, in dbhouse->qsum, after the list has
    // been opened.
    sb1->setPanelText(1, ValueText::number(query.total(dbhouse->qsum)));
}

void PaymentQueryForm::BitBtn62Click()
{
    ExportGridEhToXls(m_list, DBGridEh1);
}

void PaymentQueryForm::formClose()
{
    // The form closes the list it was given but does not delete it.
    m_list->close();
}
