/*
 * Builds the dialog for renaming an operator: a read-only code box, a name box whose length is
 * capped by OperatorColumns::NameLength, and two buttons that end the dialog with Prompt::Yes or
 * Prompt::No as its result code. The two boxes sit in a form above the button row.
 */
#include "xgxm.h"

#include "operatorcolumns.h"

#include "platform/ui/dialoglayout.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgxm::TFormxgxm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxgxm"));
    setWindowTitle(QStringLiteral("修改操作员姓名"));
    setDialogFrame(this);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(OperatorColumns::NameLength);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::Yes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::No); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工编号"), Edit1);
    form->addRow(QStringLiteral("员工姓名"), Edit2);
    auto *buttons = buttonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addLayout(buttons);
}
