/*
 * Two number boxes for the upper and lower stock limits. "确定" reads both with ReadNumberBox into
 * m_upper and m_lower and closes with 6 only when both reads succeed; otherwise the dialog stays
 * open for correction. "取消" closes with 7.
 */
#include "kjts.h"

#include "core/keyfilter.h"
#include "core/numberinput.h"
#include "platform/ui/dialoglayout.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormkjts::TFormkjts(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formkjts"));
    setWindowTitle(QStringLiteral("提示"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Both boxes take numeric keys only.
    KeyFilter::numeric(Edit1);
    KeyFilter::numeric(Edit2);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    // As the default button, "确定" is pressed by Enter.
    BitBtn1->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("库存上限"), Edit1);
    form->addRow(QStringLiteral("库存下限"), Edit2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
}

void TFormkjts::BitBtn1Click()
{
    // The && means the lower limit is not read when the upper one fails.
    if (ReadNumberBox(Edit1, QStringLiteral("库存上限"), &m_upper) &&
        ReadNumberBox(Edit2, QStringLiteral("库存下限"), &m_lower))
        done(6);
}
