/*
 * Employee list window: a search box and buttons above a grid bound to dbhouse->qywycx. The
 * constructor runs a first search at once, and 查询 passes the box text to SearchEmployees(). 新增 and
 * 修改 open a TFormxzywy modally; that editor reopens qywycx after a save. 删除 deletes the current
 * row by its iid and searches again, and closing the window closes qywycx.
 */
#include "ywygl.h"

#include "employeesearch.h"
#include "xzywy.h"

#include "core/dbware.h"
#include "core/listdelete.h"
#include "core/listexport.h"
#include "platform/db/shownrow.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormywygl *Formywygl = nullptr;

TFormywygl::TFormywygl() : MdiForm(Formywygl, QStringLiteral("员工管理"))
{
    setObjectName(QStringLiteral("Formywygl"));
    buildControls();
    // The window opens with a list already searched with the empty box.
    Guard::run([this] { BitBtn1Click(); });
}

void TFormywygl::buildControls()
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"), this);
    BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("删除"), this);
    BitBtn5 = namedButton(QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), this);
    BitBtn6 = namedButton(QStringLiteral("BitBtn6"), QStringLiteral("返回"), this);
    // Each of the first five buttons runs its handler through Guard::onClicked; 返回 only closes the
    // window.
    const std::pair<QPushButton *, void (TFormywygl::*)()> handlers[] = {
        {BitBtn1, &TFormywygl::BitBtn1Click},
        {BitBtn2, &TFormywygl::BitBtn2Click},
        {BitBtn3, &TFormywygl::BitBtn3Click},
        {BitBtn4, &TFormywygl::BitBtn4Click},
        {BitBtn5, &TFormywygl::BitBtn5Click}};
    for (const auto &[button, handler] : handlers)
        Guard::onClicked(button, this, handler);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);

    dbgrid3 = new ListGrid(this);
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    dbgrid3->setColumns(EmployeeColumns(true));
    // The same dataset the editor reopens after saving, so the grid follows each save.
    dbgrid3->setDataset(dbhouse->qywycx);

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *search = new QHBoxLayout(group);
    search->addWidget(new QLabel(QStringLiteral("姓名或电话"), group));
    search->addWidget(Edit1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        search->addWidget(b);
    search->addStretch();
    // The controls go on page(), not directly on the window.
    auto *layout = new QVBoxLayout(page());
    layout->addWidget(group);
    layout->addWidget(dbgrid3, 1);
    chainTabInLayoutOrder(this);
}

void TFormywygl::formClose()
{
    // Closed here, so the editor's refreshList() no longer reopens it once the window is gone.
    dbhouse->qywycx->close();
}

bool TFormywygl::hasRows() const
{
    // Modify, delete and export do nothing on a closed or empty list.
    return dbhouse->qywycx->isActive() && !dbhouse->qywycx->isEmpty();
}

void TFormywygl::BitBtn1Click()
{
    SearchEmployees(Edit1->text());
}

void TFormywygl::BitBtn2Click()
{
    TFormxzywy editor(this);
    editor.ini();
    Prompt::execModal(&editor);
}

void TFormywygl::BitBtn3Click()
{
    if (!hasRows())
        return;
    TFormxzywy editor(this);
    // The editor takes the grid's current row.
    editor.prepareModify(*dbhouse->qywycx);
    Prompt::execModal(&editor);
}

void TFormywygl::BitBtn4Click()
{
    if (!hasRows())
        return;
    if (Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗？")) != Prompt::Yes)
        return;
    // The row is picked by iid in dd_ywyb, then the search is rerun to redraw the list.
    DeleteListedRow(
        ShownRow::current(*dbhouse->qywycx, QStringLiteral("dd_ywyb"), {QStringLiteral("iid")}));
    BitBtn1Click();
}

void TFormywygl::BitBtn5Click()
{
    if (hasRows())
        ExportGridEhToXls(dbhouse->qywycx, dbgrid3);
}
