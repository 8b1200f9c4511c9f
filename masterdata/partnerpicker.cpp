/*
 * Builds the supplier and customer pickers over the shared dataset qkhcx, and the static fills
 * that callers use to load it before showing a picker. setupOf maps a PartnerSide onto the
 * CategoryPicker's setup, including the debt column ljqkje with the side's format and the side's
 * management right for 新增 and 修改. offer is the one place here that writes qkhcx's statement: it
 * closes the dataset, builds a select over the partner table with one like condition per column,
 * binds the patterns, sets paging and opens it. The two subclasses register themselves in global
 * pointers while they live.
 */
#include "partnerpicker.h"

#include "partnereditor.h"

#include "core/datahub.h"
#include "platform/db/dataset.h"

#include <QLineEdit>
#include <QPushButton>

TFormdcgysqmv *Formdcgysqmv = nullptr;
TFormdckhqmv *Formdckhqmv = nullptr;

namespace {

// Every picker and every fill use this one dataset, so what a caller fills is what a freshly shown
// picker displays.
const QString Rows = QStringLiteral("qkhcx");

CategoryPickerSetup setupOf(const PartnerSide &side)
{
    const auto column = [](const QString &field, const QString &title, int width,
                           const QString &format = QString()) {
        return GridColumn{
            .fieldName = field, .title = title, .width = width, .displayFormat = format};
    };
    return {.caption = side.pickerCaption,
            .treeTable = side.categoryTable,
            .masterTable = side.account.partnerTable,
            .dataset = DataHub::shared(Rows),
            .columns = {column(side.account.partnerKey, side.pickerCodeTitle, 100),
                        column(side.account.nameColumn, QStringLiteral("名称"), 180),
                        column(side.account.addressColumn, QStringLiteral("地址"), 160),
                        column(QStringLiteral("lxr"), QStringLiteral("联系人"), 70),
                        column(QStringLiteral("ljqkje"), QStringLiteral("累计欠款"), 90,
                               side.debtFormat),
                        column(QStringLiteral("lxdh"), QStringLiteral("联系方式"), 110),
                        column(side.account.initialsColumn, QStringLiteral("拼音助记符"), 90),
                        column(QStringLiteral("bzsm"), QStringLiteral("备注说明"), 160)},
            .searchLabel = side.pickerSearchLabel,
            .buttons = {.search = QStringLiteral("BitBtn3"),
                        .choose = QStringLiteral("BitBtn1"),
                        .cancel = QStringLiteral("BitBtn2"),
                        .add = QStringLiteral("BitBtn4"),
                        .modify = QStringLiteral("BitBtn5"),
                        .back = QStringLiteral("BitBtn6")},
            .editRight = side.managementRight};
}

QStringList searchColumns(const PartnerSide &side, bool phone)
{
    // Code, name and initials are searched for both sides; the phone column lxdh joins only when
    // phone is set, which search takes from side.searchesPhone (true only for customers).
    QStringList columns{side.account.partnerKey, side.account.nameColumn,
                        side.account.initialsColumn};
    if (phone)
        columns << QStringLiteral("lxdh");
    return columns;
}

// The partners of whom one of the columns begins with the text (or, `inside`, of whom the code
// begins with it or another column holds it), by name. All of them without columns or text:
// every code begins with an empty text, and "like '%'" would be tested on every row and
// misjudged by the server when it plans.
void offer(const PartnerSide &side, QStringList columns, const QString &text, bool withDebt,
           bool inside = false)
{
    // An empty text drops every condition, so the statement has no where clause and selects all
    // partners.
    if (text.isEmpty())
        columns.clear();
    QStringList conditions;
    for (const QString &column : columns)
        conditions << column + QStringLiteral(" like :") + column;
    Dataset *q = DataHub::shared(Rows);
    // The dataset is closed before its statement changes and is opened only after the parameters
    // and paging are set.
    q->close();
    // With withDebt the side's debt expression, named ljqkje, follows the star; without it the
    // rows carry no ljqkje.
    q->setSql(
        QStringLiteral("select *") + (withDebt ? QLatin1Char(',') + side.debtColumn() : QString()) +
        QStringLiteral(" from ") + side.account.partnerTable +
        (columns.isEmpty() ? QString()
                           : QStringLiteral(" where ") + conditions.join(QStringLiteral(" or "))) +
        QStringLiteral(" order by ") + side.account.nameColumn + QLatin1Char(' '));
    // With text "ab" and inside set, the code is matched against "ab%" and the other columns
    // against "%ab%"; without inside every column gets "ab%". The code never gets a leading %.
    const QString inner = inside ? QStringLiteral("%") : QString();
    for (const QString &column : columns)
        q->setParameter(column, (column == side.account.partnerKey ? QString() : inner) + text +
                                    QLatin1Char('%'));
    // A page at a time by name; the code orders partners of one name.
    q->setPaging(side.account.nameColumn, side.account.partnerKey);
    q->open();
}

} // namespace

PartnerPicker::PartnerPicker(const PartnerSide &side, QWidget *owner)
    : CategoryPicker(owner, setupOf(side)), BitBtn3(searchButton()), BitBtn1(chooseButton()),
      BitBtn2(cancelButton()), BitBtn4(addButton()), BitBtn5(modifyButton()), BitBtn6(backButton()),
      m_side(side)
{
    // The object name follows the side and matches the name of the global pointer the subclass
    // fills.
    setObjectName(side.isCustomer() ? QStringLiteral("Formdckhqmv")
                                    : QStringLiteral("Formdcgysqmv"));
}

void PartnerPicker::offerMatching(const PartnerSide &side, const QString &text, bool withDebt)
{
    offer(side, searchColumns(side, false), text, withDebt);
}

void PartnerPicker::offerContaining(const PartnerSide &side, const QString &text, bool withDebt)
{
    offer(side, searchColumns(side, false), text, withDebt, true);
}

void PartnerPicker::offerAll(const PartnerSide &side, bool withDebt)
{
    offer(side, {}, QString(), withDebt);
}

void PartnerPicker::search()
{
    // The picker's own search always takes the debt column, so its ljqkje column is filled after
    // each 查询.
    offer(m_side, searchColumns(m_side, m_side.searchesPhone), Edit1->text(), true);
}

void PartnerPicker::addClicked()
{
    PartnerEditor::openNew(m_side, this, *pane());
}

void PartnerPicker::modifyClicked()
{
    // Unlike the list, the picker does not move back to the key after the editor closes.
    PartnerEditor::openModify(m_side, this, *dataset());
}

TFormdcgysqmv::TFormdcgysqmv(QWidget *owner) : PartnerPicker(PartnerSide::supplier(), owner)
{
    Formdcgysqmv = this;
}

TFormdcgysqmv::~TFormdcgysqmv()
{
    // Only the instance the pointer names clears it, so destroying an older picker after a newer
    // one was created leaves the newer one registered.
    if (Formdcgysqmv == this)
        Formdcgysqmv = nullptr;
}

TFormdckhqmv::TFormdckhqmv(QWidget *owner) : PartnerPicker(PartnerSide::customer(), owner)
{
    Formdckhqmv = this;
}

TFormdckhqmv::~TFormdckhqmv()
{
    if (Formdckhqmv == this)
        Formdckhqmv = nullptr;
}
