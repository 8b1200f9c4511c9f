/*
 * Builds the points dialog: three labelled boxes above a "确定"/"取消" row, with the whole dialog
 * fixed at its layout's size. The code and name boxes are read-only and take focus only by mouse,
 * so Tab and Enter move straight to the points box. The caller fills the boxes before exec and
 * reads Edit3 afterwards; exec returns Prompt::Yes for "确定" and Prompt::No for "取消".
 */
#include "xgqcjf.h"

#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgqcjf::TFormxgqcjf(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxgqcjf"));
    setWindowTitle(QStringLiteral("修改积分提示"));
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Shown, never typed into: the points box is the one on the Tab route.
    for (QLineEdit *shown : {Edit1, Edit2}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::Yes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::No); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("客户编号"), Edit1);
    form->addRow(QStringLiteral("客户名称"), Edit2);
    form->addRow(QStringLiteral("当前积分"), Edit3);
    auto *layout = new QVBoxLayout(this);
    // A fixed size constraint makes the dialog take its layout's size hint, so the operator cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    EnterNavigator::install(this);
}
