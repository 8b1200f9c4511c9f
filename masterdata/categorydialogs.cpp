/*
 * Builds two small category dialogs, one for a new category's name and one for a new name. Both
 * use one helper that stacks a captioned edit, optional label rows and a two-button row. 确定 ends
 * either dialog with Prompt::Yes, and the other button ends it with Prompt::No.
 */
#include "categorydialogs.h"

#include "platform/ui/dialoglayout.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both dialogs: a box with its label above, rows of labels, and two buttons ending in Yes or No.
void layOut(QDialog *dialog, const QString &caption, QLineEdit *box, const QString &boxLabel,
            QFormLayout *rows, QPushButton *yes, QPushButton *no)
{
    dialog->setWindowTitle(caption);
    // Naming the edit here gives both dialogs an edit called "Edit1" without either constructor
    // doing it.
    box->setObjectName(QStringLiteral("Edit1"));
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog] { dialog->done(Prompt::Yes); });
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] { dialog->done(Prompt::No); });
    auto *layout = new QVBoxLayout(dialog);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized, and it is
    // taller only when label rows are given.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(boxLabel, dialog));
    layout->addWidget(box);
    // TFormxgt passes nullptr and so has only the edit and the buttons.
    if (rows)
        layout->addLayout(rows);
    layout->addLayout(buttonRow({yes, no}));
}

// The label starts empty; the caller sets its text before showing the dialog.
QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TFormxzqy::TFormxzqy(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzqy"));
    Edit1 = new QLineEdit(this);
    lblNodeCaption = namedLabel("lblNodeCaption", this);
    lblParentCaption = namedLabel("lblParentCaption", this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this);
    auto *rows = new QFormLayout;
    // These labels only display the captions the caller copies in; nothing is read back from them.
    rows->addRow(QStringLiteral("同级目录名称："), lblNodeCaption);
    rows->addRow(QStringLiteral("上级目级名称："), lblParentCaption);
    layOut(this, QStringLiteral("奖扣设置"), Edit1, QStringLiteral("类别名称"), rows, BitBtn1,
           BitBtn2);
}

TFormxgt::TFormxgt(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxgt"));
    Edit1 = new QLineEdit(this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    layOut(this, QStringLiteral("修改"), Edit1, QStringLiteral("输入修改内容"), nullptr, BitBtn1,
           BitBtn2);
}
