/*
 * Shows whatever rows the caller left in the shared dataset dbhouse->qdckc and lets the operator
 * choose one of them. "查询" replaces those rows by a fresh search on goods code, name, model, batch
 * and pinyin code. The dialog closes with 6 or 7, and the chosen row stays current in qdckc for
 * the caller to read.
 */
#include "dckcxx.h"

#include "stocksql.h"
#include "stockview.h"

#include "core/dbware.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Callers append a condition starting with " and", as BitBtn3Click does, and then an order.
const QString StockRowSelect = QStringLiteral("select ") + StockRowColumns;

TFormdckcxx::TFormdckcxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formdckcxx"));
    setWindowTitle(QStringLiteral("物料记录查询"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("查询"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);

    dbgrid1 = new ListGrid(this);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setColumns(stockGoodsColumns());
    dbgrid1->setSumListActive(false);
    // The grid is bound to the shared qdckc, so the rows the caller opened show at once without a
    // query here.
    dbgrid1->setDataset(dbhouse->qdckc);

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("输入物料编号名称或规格"), group));
    row->addWidget(Edit1);
    row->addWidget(BitBtn3);
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(dbgrid1, 1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    resize(720, 480);

    Guard::onClicked(BitBtn3, this, &TFormdckcxx::BitBtn3Click);
    // 6 and 7 are the result codes callers test; done both closes the dialog and returns the code.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
    // Enter on a row and a double click both go through BitBtn1's click, so every way of choosing
    // ends in done(6).
    connect(dbgrid1->view(), &GridView::rowChosen, BitBtn1, &QPushButton::click);
    connect(dbgrid1->view(), &QAbstractItemView::doubleClicked, BitBtn1, &QPushButton::click);
}

void TFormdckcxx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the grid so that Enter can choose the current row straight away.
    dbgrid1->view()->setFocus();
}

void TFormdckcxx::BitBtn3Click()
{
    const QString t = Edit1->text();
    // Only the code is matched by prefix, and the other fields anywhere: for "ab", spbh gets "ab%"
    // and the rest "%ab%".
    const QString inside = QLatin1Char('%') + t + QLatin1Char('%');
    Dataset *q = dbhouse->qdckc;
    // The dataset is closed and its SQL and parameters cleared before the rebuild, so nothing of
    // the caller's query stays in it.
    q->close();
    q->clearSql();
    q->clearParameters();
    q->addSql(StockRowSelect);
    q->addSql(QStringLiteral(" and (dd_spmcb.spbh like :spbh or dd_spmcb.spmc like :spmc or "
                             "dd_spmcb.xhgg like :xhgg or dd_kcb.ph like :ph  or dd_spmcb.pyzjh "
                             "like :pyzjh  ) "));
    q->addSql(QStringLiteral(" order by dd_spmcb.spbh,dd_spmcb.spmc"));
    q->setParameter(QStringLiteral("spbh"), t + QLatin1Char('%'));
    for (const char *name : {"spmc", "xhgg", "ph", "pyzjh"})
        q->setParameter(QString::fromLatin1(name), inside);
    q->open();
}
