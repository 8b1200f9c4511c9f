/*
 * Builds the "修改记录" dialog: four line edits in a labelled form above a 确定/取消 row, where each
 * button ends the dialog with its own code instead of QDialog's Accepted or Rejected.
 */
#include "xgcwdz.h"

#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgcwdz::TFormxgcwdz(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxgcwdz"));
    setWindowTitle(QStringLiteral("修改记录"));
    // Each edit gets its member's name as object name. The lambda only creates and names the edit,
    // and the form below places it.
    auto box = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    Edit1 = box("Edit1");
    Edit2 = box("Edit2");
    Edit3 = box("Edit3");
    Edit4 = box("Edit4");
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    // exec() returns 6 for 确定 and 7 for 取消. Closing the window by its frame goes through reject()
    // and returns 0, which matches neither.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("销售金额"), Edit1);
    form->addRow(QStringLiteral("已收款金额"), Edit2);
    form->addRow(QStringLiteral("余额（欠款）"), Edit3);
    form->addRow(QStringLiteral("备注说明"), Edit4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    EnterNavigator::install(this);
}
