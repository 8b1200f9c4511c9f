/*
 * Adapts the shared document editor to sales and requisitions. The constructor sets header and
 * entry captions, makes one grid column editable and chains Enter from the remark box Edit20 to
 * the goods code box Edit6. Both reset slots run the base reset and then empty ComboBox5, plus
 * ComboBox1 for a kind with stockSign 0. A number with no stored header is shown as an empty
 * header carrying just that number.
 */
#include "stockouteditor.h"

#include "documents/dockind.h"

#include "platform/grid/listgrid.h"
#include "platform/ui/namedchild.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

StockOutEditorBase::StockOutEditorBase(const DocKind &kind, QWidget *owner, const QString &number,
                                       const QString &partner, const QString &goods)
    : DocEditorBase(kind, owner)
{
    setCaptions({{QStringLiteral("Edit1"), QStringLiteral("日期")},
                 {QStringLiteral("Edit2"), number},
                 {QStringLiteral("Edit21"), partner + QStringLiteral("编号")},
                 {QStringLiteral("Edit4"), QStringLiteral("联系人")},
                 {QStringLiteral("Edit16"), QStringLiteral("电话")},
                 {QStringLiteral("Edit20"), QStringLiteral("备注说明")},
                 {QStringLiteral("BitBtn4"), QStringLiteral("重填出库单")},
                 {QStringLiteral("BitBtn6"), QStringLiteral("保存整张单据")},
                 {QStringLiteral("BitBtn8"), QStringLiteral("出库单报表设计")}});
    setEntryCaptions(goods);
    entryGroup()->setTitle(QStringLiteral("输入一行出库单"));
    // The remark of a line is corrected in the grid as well.
    auto *grid = namedChild<ListGrid>(this, QStringLiteral("DBGrid1"));
    QList<GridColumn> columns = grid->columns();
    // Only the eighth column of DBGrid1 becomes editable, so the grid must already have at least
    // eight columns.
    columns[7].editable = true;
    grid->setColumns(columns);
    chainEnter(QStringLiteral("Edit20"), QStringLiteral("Edit6"));
}

void StockOutEditorBase::chainEnter(const QString &from, const QString &to)
{
    // A combo box name resolves to its line edit, so editable combos chain like plain boxes. Any
    // earlier returnPressed link to this form is dropped first, so Enter follows only the latest
    // chain.
    auto *list = qobject_cast<QComboBox *>(namedChild<QWidget>(this, from));
    QLineEdit *box = list ? list->lineEdit() : edit(from);
    disconnect(box, &QLineEdit::returnPressed, this, nullptr);
    if (!to.isEmpty())
        connect(box, &QLineEdit::returnPressed, this, [this, to] { focusBox(to); });
}

void StockOutEditorBase::clearUnused()
{
    QStringList unused{QStringLiteral("ComboBox5")};
    // The sales kind (stockSign 0) also clears ComboBox1, while the requisition kind (stockSign
    // -1) keeps it; ComboBox5 is cleared for both.
    if (kind().stockSign == 0)
        unused << QStringLiteral("ComboBox1");
    for (const QString &name : unused) {
        combo(name)->clear();
        combo(name)->setCurrentText(QString());
    }
}

void StockOutEditorBase::iniClick()
{
    // The base reset runs first, so the combos end up empty whatever the base put in them.
    DocEditorBase::iniClick();
    clearUnused();
}

void StockOutEditorBase::ini2Click()
{
    // Same order as iniClick: base reset first, then the combos are emptied.
    DocEditorBase::ini2Click();
    clearUnused();
}

void StockOutEditorBase::showMissingHeader(const QString &number)
{
    DocHeader empty;
    empty.number = number;
    showHeader(empty);
}
