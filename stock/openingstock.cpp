/*
 * The base of the opening-stock dialogs. It has a goods code box, three read-only boxes for name,
 * model and unit, and a quantity box whose object name and label come from the caller. A subclass
 * puts its look-up button beside the code with setLookUpButton, and "保存" runs save through Guard.
 * readBoxes checks the required boxes and then the quantity. setQuantity writes the quantity to
 * dd_kcb, and refreshStockList reopens the stock list if it was ever queried.
 */
#include "openingstock.h"

#include "core/dbware.h"
#include "core/numberinput.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OpeningStockDialog::OpeningStockDialog(QWidget *parent, const QString &name, const QString &caption,
                                       const QString &quantityName, const QString &quantityLabel)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    const auto box = [this](const char *objectName, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::ClickFocus); // shown, never typed into: not on the Tab route
        return e;
    };
    Edit1 = box("Edit1", false);
    Edit2 = box("Edit2", true);
    Edit3 = box("Edit3", true);
    Edit4 = box("Edit4", true);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(quantityName);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this);
    // The hidden ini button clears every box; callers can also call iniClick directly, as the
    // stock list does.
    ini = namedButton(QStringLiteral("ini"), QStringLiteral("ini"), this);
    ini->hide();

    // The code row is kept so that setLookUpButton can add its button beside Edit1.
    m_codeRow = new QHBoxLayout;
    m_codeRow->addWidget(Edit1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品编号"), m_codeRow);
    form->addRow(QStringLiteral("商品名称"), Edit2);
    form->addRow(QStringLiteral("规格"), Edit3);
    form->addRow(QStringLiteral("单位"), Edit4);
    form->addRow(quantityLabel, m_quantity);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));
    EnterNavigator::install(this);

    connect(ini, &QPushButton::clicked, this, [this] { iniClick(); });
    Guard::onClicked(BitBtn1, this, &OpeningStockDialog::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void OpeningStockDialog::setLookUpButton(QPushButton *button, const std::function<void()> &lookUp)
{
    m_codeRow->addWidget(button);
    // The tab order runs code, button, quantity, past the read-only boxes.
    chainTabOrder({Edit1, button, m_quantity});
    connect(button, &QPushButton::clicked, this, Guard::guarded(lookUp));
    // Enter in the code box runs the same look-up as the button.
    EnterNavigator::lookUpOnEnter(Edit1, Guard::guarded(lookUp));
}

void OpeningStockDialog::iniClick()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, m_quantity})
        e->clear();
}

bool OpeningStockDialog::readBoxes(const QList<std::pair<QLineEdit *, QString>> &required,
                                   const QString &quantityLabel, double *quantity)
{
    // The first empty box in the list shows its message and stops the check, so the list's order
    // decides which message appears.
    for (const auto &[box, message] : required) {
        if (box->text().isEmpty()) {
            Prompt::message(message);
            return false;
        }
    }
    // The quantity is read only once every required box has text.
    return ReadNumberBox(m_quantity, quantityLabel, quantity);
}

int OpeningStockDialog::setQuantity(const QString &spbh, double quantity)
{
    Dataset *up = dbhouse->qup;
    up->close();
    // Every dd_kcb row with this goods code gets the quantity; the method returns what execute
    // returns.
    up->setSql(QStringLiteral("update dd_kcb set kcsl= :sl  where  spbh= :spbh    "));
    up->clearParameters();
    up->setParameter(QStringLiteral("sl"), quantity);
    up->setParameter(QStringLiteral("spbh"), spbh);
    return up->execute();
}

void OpeningStockDialog::refreshStockList()
{
    Dataset *q = dbhouse->qkcr;
    // Empty SQL means the list was never queried, so there is nothing to reopen.
    if (q->sql().isEmpty())
        return;
    try {
        q->close();
        q->open();
    } catch (const std::exception &) {
        q->close();
    }
}
