/*
 * Builds a fixed-size support dialog: an information icon beside the program name in a bold font
 * six points larger, four contact lines that all end in the same request-from-the-supplier text, a
 * site row whose read-only field shows that text too, a progress bar and two buttons. The
 * constructor creates every widget with an object name and lays them out. The upgrade button hides
 * the bar and shows a message; the return button rejects the dialog, so `exec()` returns Rejected.
 */
#include "zxbz.h"

#include "platform/ui/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each label is owned by `parent` and gets its object name from the Latin-1 `name`, so the widgets
// can be looked up by the same names as the members.
QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TFormzxbz::TFormzxbz(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));

    Image1 = label(this, "Image1", QString());
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48));
    Label7 = label(this, "Label7", QStringLiteral("Quorin印刷厂管理软件"));
    QFont title = Label7->font();
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    Label7->setFont(title);
    const QString ask = QStringLiteral("请向软件供应商索取");
    Label8 = label(this, "Label8", QStringLiteral("技术支持QQ：") + ask);
    Label2 = label(this, "Label2", QStringLiteral("售后服务QQ：") + ask);
    Label9 = label(this, "Label9", QStringLiteral("电子邮件：") + ask);
    Label5 = label(this, "Label5", QStringLiteral("联系电话：") + ask);
    Label17 = label(this, "Label17", QStringLiteral("开发商网站"));
    Label17->setCursor(Qt::PointingHandCursor);
    Edit1 = new QLineEdit(ask, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setValue(0);
    BitBtn6 = new QPushButton(QStringLiteral("自动升级"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn3 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    connect(BitBtn6, &QPushButton::clicked, this, &TFormzxbz::BitBtn6Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addWidget(Label7);
    head->addStretch();
    auto *site = new QHBoxLayout;
    site->addWidget(Label17);
    // Stretch 1 gives the read-only field all of the row's spare width beside its label.
    site->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn6);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized by the
    // operator.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(head);
    for (QLabel *contact : {Label8, Label2, Label9, Label5})
        layout->addWidget(contact);
    layout->addLayout(site);
    layout->addWidget(pg1);
    layout->addLayout(buttons);
}

// Nothing is downloaded or installed: the operator is told so instead of watching a progress
// bar that stands for no work.
void TFormzxbz::BitBtn6Click()
{
    pg1->hide();
    Prompt::message(QStringLiteral("本系统不提供自动升级。"));
}
