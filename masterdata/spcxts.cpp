/*
 * Builds the small search prompt: a label, one text box and two buttons stacked vertically. 查询 is
 * the default button, so Enter in the box ends the dialog with 6.
 */
#include "spcxts.h"

#include "platform/ui/dialoglayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormspcxts::TFormspcxts(QWidget *owner)
    : QDialog(owner), Label1(new QLabel(this)), Edit1(new QLineEdit(this)),
      BitBtn1(namedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this)),
      BitBtn2(namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("Formspcxts"));
    setWindowTitle(QStringLiteral("提示"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1->setDefault(true);
    // The codes go to done() as they are, so callers compare the exec result to 6 and 7, not to
    // QDialog::Accepted or Rejected.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
}
