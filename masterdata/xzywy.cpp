/*
 * Edits one row of dd_ywyb, the employee table, in a modal dialog. ini() empties the boxes for a
 * new employee, and prepareModify() loads a row and fixes its number and iid. BitBtn1Click()
 * checks the name and the number. It inserts when no iid is held and the number is free; otherwise
 * it goes through update(), keyed by iid or, after asking, by the number. numberCount() and
 * update() share the dbhouse datasets qcx and qin, and each closes its dataset before setting the
 * SQL.
 */
#include "xzywy.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzywy::TFormxzywy(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzywy"));
    setWindowTitle(QStringLiteral("编辑员工"));
    // The five boxes are made in one loop through pointers to the members, so Edit1 to Edit5 are
    // named in order; their captions come from the form rows below.
    QLineEdit **boxes[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = new QLineEdit(this);
        (*boxes[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    }
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("生成编号"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this);
    // No button is auto-default, so Enter in a box never presses 保存 on its own.
    for (QPushButton *b : {BitBtn3, BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    Guard::onClicked(BitBtn3, this, &TFormxzywy::BitBtn3Click);
    Guard::onClicked(BitBtn1, this, &TFormxzywy::BitBtn1Click);
    // 返回 only rejects; nothing is written.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *number = new QHBoxLayout;
    number->addWidget(Edit5);
    number->addWidget(BitBtn3);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), number);
    form->addRow(QStringLiteral("姓名"), Edit1);
    form->addRow(QStringLiteral("联系电话"), Edit2);
    form->addRow(QStringLiteral("身份证号"), Edit3);
    form->addRow(QStringLiteral("住址"), Edit4);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    // Tab starts at the number, then its generate button, then the name.
    chainTabOrder({Edit5, BitBtn3, Edit1, Edit2, Edit3, Edit4, BitBtn1, BitBtn2});
    EnterNavigator::install(this);
}

void TFormxzywy::ini()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
}

void TFormxzywy::prepareModify(Dataset &row)
{
    ini();
    // A non-zero m_iid is what BitBtn1Click() takes as modify mode.
    m_iid = row.field(QStringLiteral("iid")).asInteger();
    Edit1->setText(row.field(QStringLiteral("xm")).asString());
    Edit2->setText(row.field(QStringLiteral("lxdh")).asString());
    Edit3->setText(row.field(QStringLiteral("sfzh")).asString());
    Edit4->setText(row.field(QStringLiteral("addr")).asString());
    Edit5->setText(row.field(QStringLiteral("bh")).asString());
    // The number and its generator are locked, so a modify save never changes the key that
    // update() matches on.
    Edit5->setReadOnly(true);
    BitBtn3->setEnabled(false);
}

void TFormxzywy::BitBtn3Click()
{
    // Overwrites what was typed; a taken number is only found at save, by numberCount().
    Edit5->setText(NewEmployeeNumber());
}

void TFormxzywy::BitBtn1Click()
{
    if (Edit1->text().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("姓名不能为空！"));
        return;
    }
    // The number is stored as typed; only the emptiness check trims it, so " 7" and "7" count as
    // different numbers.
    const QString bh = Edit5->text();
    if (bh.trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("编号不能为空！"));
        return;
    }
    // New mode with a free number inserts. New mode with a taken number falls through to the
    // question below instead of adding a second row.
    if (m_iid == 0 && numberCount(bh) == 0) {
        Dataset *q = dbhouse->qin;
        q->close();
        q->setSql(QStringLiteral("insert into dd_ywyb(xm,lxdh,sfzh,addr,bh) "
                                 "values(:xm,:lxdh,:sfzh,:addr,:bh)"));
        q->setParameter(QStringLiteral("xm"), Edit1->text());
        q->setParameter(QStringLiteral("lxdh"), Edit2->text());
        q->setParameter(QStringLiteral("sfzh"), Edit3->text());
        q->setParameter(QStringLiteral("addr"), Edit4->text());
        q->setParameter(QStringLiteral("bh"), bh);
        q->execute();
        // m_iid stays 0, so the cleared editor remains in new mode for the next employee.
        ini();
        Prompt::message(QStringLiteral("新增保存成功！"));
        Edit5->setFocus(Qt::OtherFocusReason); // the next employee is typed at once
        refreshList();
        return;
    }
    int changed = 0;
    if (m_iid != 0) {
        changed = update(QStringLiteral("iid"), m_iid);
    } else {
        if (Prompt::question(QStringLiteral("存在相同的员工编号，您确定要更新原来的记录吗？")) !=
            Prompt::Yes)
            return;
        // Matching on bh changes every row holding that number, so the count may be above one.
        changed = update(QStringLiteral("bh"), bh);
    }
    // No row matched: the iid or the number vanished since the editor opened, and nothing is
    // written.
    if (changed == 0) {
        Prompt::message(QStringLiteral("此员工已被删除，修改没有保存！"));
        return;
    }
    Prompt::message(QStringLiteral("修改成功！"));
    accept();
    refreshList();
}

int TFormxzywy::numberCount(const QString &bh)
{
    Dataset *q = dbhouse->qcx;
    q->close();
    q->setSql(QStringLiteral("select count(*) as expr1001 from dd_ywyb where bh= :bh "));
    q->setParameter(QStringLiteral("bh"), bh);
    q->open();
    // Read before close(), which ends the result.
    const int count = q->field(QStringLiteral("expr1001")).asInteger();
    q->close();
    return count;
}

int TFormxzywy::update(const QString &key, const QVariant &value)
{
    Dataset *q = dbhouse->qin;
    q->close();
    // key is spliced in as both column and parameter name: "iid" gives "... where iid= :iid ". bh
    // itself is never in the set list, so a row's number is never changed here.
    q->setSql(QStringLiteral("update  dd_ywyb set lxdh= :lxdh,sfzh= :sfzh,addr= :addr,xm= :xm "
                             "where ") +
              key + QStringLiteral("= :") + key + QLatin1Char(' '));
    q->setParameter(QStringLiteral("xm"), Edit1->text());
    q->setParameter(QStringLiteral("lxdh"), Edit2->text());
    q->setParameter(QStringLiteral("sfzh"), Edit3->text());
    q->setParameter(QStringLiteral("addr"), Edit4->text());
    q->setParameter(key, value);
    // Taken as the count of rows changed, which BitBtn1Click() tests for zero.
    return q->execute();
}

void TFormxzywy::refreshList()
{
    // Only an open list is reopened; a list closed with its window stays closed.
    if (dbhouse->qywycx->isActive())
        dbhouse->qywycx->reopen();
}
