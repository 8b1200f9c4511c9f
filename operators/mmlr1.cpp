/*
 * Asks for the old password and the new one twice, with Enter stepping from box to box and the
 * last box submitting. BitBtn1Click checks the boxes in order and stops at the first problem, with
 * a message and focus on that box. It accepts only when all three are filled and the two new
 * entries match. oldPassword and newPassword hand back text only after acceptance.
 */
#include "mmlr1.h"

#include "core/keyfilter.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tmmlr1_fm::Tmmlr1_fm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    setDialogFrame(this);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    KeyFilter::password(Edit1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    KeyFilter::password(Edit2);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    // The confirming entry is limited to seven characters and given the numeric key filter.
    // newPassword returns this box.
    Edit3->setMaxLength(7);
    KeyFilter::numeric(Edit3);
    for (QLineEdit *box : {Edit1, Edit2, Edit3})
        box->installEventFilter(this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &Tmmlr1_fm::BitBtn1Click);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("请输入你的旧密码:"), Edit1);
    form->addRow(QStringLiteral("请确认你的新密码:"), Edit2);
    form->addRow(QStringLiteral("请确认你的新密码:"), Edit3);
    auto *buttons = buttonRow({BitBtn1});
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this));
    layout->addWidget(
        new QLabel(QStringLiteral("提示：系统默认用户为admin，首次登录后请修改它的密码！"), this));
    layout->addLayout(buttons);
}

QString Tmmlr1_fm::oldPassword() const
{
    // Any result other than Accepted, such as closing the window, yields an empty string, so a
    // caller never reads a half-filled form.
    return result() == QDialog::Accepted ? Edit1->text() : QString();
}

QString Tmmlr1_fm::newPassword() const
{
    return result() == QDialog::Accepted ? Edit3->text() : QString();
}

void Tmmlr1_fm::refuse(QLineEdit *box, const QString &message, const QString &caption)
{
    // An empty caption falls back to the application title, as the last two checks use.
    Prompt::message(message, caption.isEmpty() ? Prompt::applicationTitle() : caption);
    box->setFocus();
}

void Tmmlr1_fm::BitBtn1Click()
{
    if (Edit1->text().isEmpty())
        return refuse(Edit1, QStringLiteral("请重输新密码！"), QStringLiteral("系统"));
    if (Edit2->text().isEmpty())
        return refuse(Edit2, QStringLiteral("请输入新确认密码！"), QStringLiteral("系统"));
    if (Edit3->text().isEmpty())
        return refuse(Edit3, QStringLiteral("请重输确认密码！"));
    if (Edit2->text() != Edit3->text())
        return refuse(Edit3, QStringLiteral("新密码与确认密码不相符,请重输！"));
    accept();
}

bool Tmmlr1_fm::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(event)) {
        if (watched == Edit1 && !Edit1->text().isEmpty())
            Edit2->setFocus();
        else if (watched == Edit2 && !Edit2->text().isEmpty())
            Edit3->setFocus();
        else if (watched == Edit3)
            BitBtn1Click();
        // Enter is consumed even when a box is empty and focus stays where it is; only Enter in
        // the third box submits.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
