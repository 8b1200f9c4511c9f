/*
 * A dialog for choosing a scope: one combo box filled from OperatorScopes(), which starts with no
 * item chosen. 确定 ends it with Prompt::Yes and 取消 with Prompt::No. The caller therefore compares
 * the exec() result with those values rather than with Accepted.
 */
#include "fwts.h"

#include "platform/ui/dialoglayout.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormfwts::TFormfwts(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formfwts"));
    setWindowTitle(QStringLiteral("修改提示"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(OperatorScopes());
    // No scope is chosen at first; confirming without a choice leaves the index at -1.
    ComboBox1->setCurrentIndex(-1);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Prompt::Yes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Prompt::No); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("数据管理范围"), ComboBox1);
    auto *buttons = buttonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addLayout(buttons);
}
