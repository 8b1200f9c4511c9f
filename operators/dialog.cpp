/*
 * Password prompt: a label the caller fills, a password box and the 确定 and 取消 buttons. Enter in
 * the box reaches eventFilter(), which accepts only when something is typed. After the dialog
 * closes, password() reads the box.
 */
#include "dialog.h"

#include "core/keyfilter.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enterkey.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogfm::TDialogfm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    setDialogFrame(this);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    KeyFilter::password(Edit1);
    // Installed so Enter in the box reaches eventFilter().
    Edit1->installEventFilter(this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    for (QPushButton *button : {BitBtn1, BitBtn2})
        button->setAutoDefault(false);
    // A click on 确定 accepts even with the box empty; only Enter checks it.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = buttonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Label2);
    layout->addWidget(new QLabel(QStringLiteral("请输入密码"), this));
    layout->addWidget(Edit1);
    layout->addWidget(new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this));
    layout->addLayout(buttons);
}

QString TDialogfm::password() const
{
    // result() is Accepted only after accept(), so a rejected dialog yields an empty string.
    return result() == QDialog::Accepted ? Edit1->text() : QString();
}

bool TDialogfm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && isEnter(event)) {
        if (!Edit1->text().isEmpty())
            accept();
        // Enter is swallowed even when the box is empty, so nothing else acts on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
