/*
 * Builds a modal form for a report's page setup: a paper choice, width and height, orientation,
 * and four margins, all in millimetres. The constructor fills the widgets from a PageSetup.
 * paperChanged keeps the size boxes in step with the paper choice. pageSetup() turns the widgets
 * back into a PageSetup for the caller to use after the dialog is accepted.
 */
#include "pagesetupdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace {

// Makes a spin box for a length in millimetres, with one decimal and a range from 0 to maximum.
// The value is set after the range, so it is clamped: 250 with a maximum of 200 shows 200.0.
QDoubleSpinBox *lengthBox(double value, double maximum, const QString &name)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(0, maximum);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setValue(value);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSetup &setup, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("页面设置"));
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("paper"));
    m_paper->addItem(QStringLiteral("A4"), int(Paper::A4));
    m_paper->addItem(QStringLiteral("二分之一A4"), int(Paper::HalfA4));
    m_paper->addItem(QStringLiteral("三分之一A4"), int(Paper::ThirdA4));
    m_paper->addItem(QStringLiteral("自定义"), int(Paper::Custom));
    // findData gives -1 for a paper value that is not in the list, which leaves no entry selected.
    m_paper->setCurrentIndex(m_paper->findData(int(setup.paper)));
    m_orientation = new QComboBox;
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    m_orientation->setCurrentIndex(setup.landscape ? 1 : 0);
    // Custom paper shows its stored size; any other paper shows its standard size.
    const QSizeF size = setup.paper == Paper::Custom ? setup.customSize : paperSize(setup.paper);
    m_width = lengthBox(size.width(), 2000, QStringLiteral("width"));
    m_height = lengthBox(size.height(), 2000, QStringLiteral("height"));
    m_left = lengthBox(setup.margins.left(), 200, QStringLiteral("left"));
    m_top = lengthBox(setup.margins.top(), 200, QStringLiteral("top"));
    m_right = lengthBox(setup.margins.right(), 200, QStringLiteral("right"));
    m_bottom = lengthBox(setup.margins.bottom(), 200, QStringLiteral("bottom"));
    // This raises the lower bound that lengthBox set to 0, so a page is never narrower or shorter
    // than 10 mm.
    m_width->setMinimum(10);
    m_height->setMinimum(10);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张"), m_paper);
    form->addRow(QStringLiteral("宽度"), m_width);
    form->addRow(QStringLiteral("高度"), m_height);
    form->addRow(QStringLiteral("方向"), m_orientation);
    form->addRow(QStringLiteral("左边距"), m_left);
    form->addRow(QStringLiteral("上边距"), m_top);
    form->addRow(QStringLiteral("右边距"), m_right);
    form->addRow(QStringLiteral("下边距"), m_bottom);
    form->addRow(buttons);

    // The signal is connected after all the widgets exist. The direct call then sets the enabled
    // state once for the starting paper, because setCurrentIndex above ran before the connection.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChanged);
    paperChanged();
}

void PageSetupDialog::paperChanged()
{
    const Paper paper = Paper(m_paper->currentData().toInt());
    const bool custom = paper == Paper::Custom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    // A standard paper shows its fixed size in the disabled boxes. Custom paper keeps whatever was
    // typed.
    if (!custom) {
        m_width->setValue(paperSize(paper).width());
        m_height->setValue(paperSize(paper).height());
    }
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup setup;
    setup.paper = Paper(m_paper->currentData().toInt());
    // Only custom paper stores a size. For standard paper the numbers shown in the boxes are not
    // saved, because the paper value alone fixes them.
    if (setup.paper == Paper::Custom)
        setup.customSize = QSizeF(m_width->value(), m_height->value());
    // Index 1 is the second orientation entry, the one selected for landscape in the constructor.
    setup.landscape = m_orientation->currentIndex() == 1;
    setup.margins = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    return setup;
}
