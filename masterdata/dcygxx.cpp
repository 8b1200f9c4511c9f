/*
 * The employee picker dialog: a search box, a grid over dbhouse->qywycx with the short employee
 * columns, and choose and cancel buttons. "查询" passes the typed text to SearchEmployees, which
 * replaces the grid's rows. "选择" ends with Yes and "取消" with No.
 */
#include "dcygxx.h"

#include "employeesearch.h"

#include "core/dbware.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormdcygxx::TFormdcygxx(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formdcygxx"));
    setWindowTitle(QStringLiteral("领料人查询"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("查询"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("选择"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    // No button is default or auto-default, so Enter in the search box clicks none of them.
    for (QPushButton *b : {BitBtn3, BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    connect(BitBtn3, &QPushButton::clicked, this,
            Guard::guarded([this] { SearchEmployees(Edit1->text()); }));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::Yes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::No); });

    dbgrid3 = new ListGrid(this);
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    // false keeps only number, name and phone.
    dbgrid3->setColumns(EmployeeColumns(false));
    dbgrid3->setDataset(dbhouse->qywycx);
    // Enter and a double click both act as "选择". They do not check whether the grid has rows.
    connect(dbgrid3->view(), &GridView::rowChosen, BitBtn1, &QPushButton::click);
    connect(dbgrid3->view(), &QAbstractItemView::doubleClicked, BitBtn1, &QPushButton::click);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("输入编号或名称"), this));
    search->addWidget(Edit1);
    search->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(dbgrid3, 1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    resize(420, 380);
}

void TFormdcygxx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Unlike CategoryPicker, the grid takes focus on every show, not just the first.
    dbgrid3->setFocus();
}
