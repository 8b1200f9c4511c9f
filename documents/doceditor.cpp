/*
 * A dialog base for entering one stock document, whose number comes from the stock-in, stock-out
 * or requisition series as the DocKind's numbering decides. It has a header with date, number,
 * partner and money boxes, an entry row that builds one goods line at a time, a grid over the
 * kind's work table, and a column of commands. Every widget gets an object name and is found again
 * through edit, combo or button, so the kind's own editor relabels them with setCaptions and
 * reorders Tab with routeTab. Lines reach the work table from the entry row, the multi-pick or an
 * Excel import, and each change reopens the grid and retotals; the total's amount box then
 * recomputes the debt after through its textChanged. Saving snapshots the header and hands it,
 * with the save tokens, to SaveOrAsk; only a known store adopts the stored number, version and
 * debts before afterSave prints and starts a new document.
 */
#include "doceditor.h"

#include "brokensave.h"
#include "dockind.h"
#include "docloader.h"
#include "docsave.h"
#include "lineimport.h"
#include "linelimits.h"
#include "pickerbutton.h"
#include "printstaging.h"
#include "queries.h"
#include "worktable.h"

#include "pickers.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/keyfilter.h"
#include "core/listexport.h"
#include "core/pinyin.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/text/money.h"
#include "platform/text/valuerange.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/namedchild.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scrollingpage.h"
#include "platform/ui/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Draws the next number of the kind's series; any numbering other than stock-in and stock-out
// draws a requisition number.
QString newNumber(const DocKind &kind)
{
    switch (kind.numbering) {
    case DocumentKind::StockIn:
        return NewStockInNumber();
    case DocumentKind::StockOut:
        return NewStockOutNumber();
    default:
        return NewRequisitionNumber();
    }
}

// The grid's current line is posted when the grid loses the focus, though not to its own cell
// editor: a post then would write the cell's text into the editor again over the typed key.
class FocusOutFilter : public QObject
{
public:
    // Parented to the watched widget, so it is destroyed with it, and installed as its filter at
    // once. onExit takes no arguments: the caller's closure decides which column to post.
    FocusOutFilter(QWidget *watched, std::function<void()> onExit)
        : QObject(watched), m_watched(watched), m_onExit(std::move(onExit))
    {
        watched->installEventFilter(this);
    }

protected:
    // Sees every event of the watched widget. Focus moving to the widget itself or to one of its
    // descendants, such as its cell editor, is ignored. Focus going anywhere else calls onExit,
    // and so does focus leaving the application, because isAncestorOf is false for a null focus
    // widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut &&
            !m_watched->isAncestorOf(QApplication::focusWidget()))
            m_onExit();
        // Returning false lets the view handle the event as usual; the filter only watches.
        return false;
    }

private:
    QWidget *m_watched;
    std::function<void()> m_onExit;
};

} // namespace

// m_grid is the dbhouse dataset that the kind's workGrid member points to, so each kind works in
// its own dataset.
DocEditorBase::DocEditorBase(const DocKind &kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_grid(dbhouse->*kind.workGrid)
{
    setWindowTitle(kind.editorCaption);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    m_report = new Report(this);
    m_report->setObjectName(QStringLiteral("rmkdst"));

    // The build order matters. The three build calls create what the layout below needs
    // (m_headerLayout, m_entryGroup, m_gridView). buildCommands must run before the loop that
    // finds its buttons by name, and chainEnter comes last because it looks up boxes and buttons
    // from every section.
    auto *page = new QWidget(this);
    auto *main = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);
    buildHeader();
    buildEntryRow();
    buildGrid();
    auto *headerBox = new QWidget(this);
    headerBox->setLayout(m_headerLayout);
    left->addWidget(headerBox);
    left->addWidget(m_entryGroup);
    left->addWidget(m_gridView, 1);
    // Four panels of 150 pixels: panels 0 and 2 hold captions, and 1 and 3 hold the quantity and
    // amount totals that retotal writes. m_saveState takes the rest of the bar for the last stored
    // number.
    m_status = new StatusPanels(4, 150, this);
    m_status->setObjectName(QStringLiteral("sb1"));
    m_status->setPanelText(0, QStringLiteral("总数量"));
    m_status->setPanelText(2, QStringLiteral("总金额"));
    m_saveState = new QLabel(m_status);
    m_saveState->setObjectName(QStringLiteral("saveState"));
    m_status->addWidget(m_saveState, 1);
    left->addWidget(m_status);
    buildCommands();
    auto *commands = new QVBoxLayout;
    // The command column in this order; button() finds each by the name buildCommands gave it.
    for (const char *name :
         {"BitBtn4", "BitBtn5", "BitBtn6", "BitBtn16", "BitBtn17", "BitBtn8", "BitBtn9"})
        commands->addWidget(button(QLatin1String(name)));
    commands->addStretch();
    main->addLayout(commands);
    setScrollingPage(this, page);
    chainEnter();
}

DocEditorBase::~DocEditorBase()
{
    // Deleted here, before QWidget's destructor deletes the child widgets. Otherwise the grid
    // losing focus during that teardown could run postLine on an editor whose destructor body has
    // already finished.
    delete m_gridFocusOut;
}

QLineEdit *DocEditorBase::edit(const QString &name) const
{
    // Every box is found by object name among the dialog's children rather than kept in a member,
    // so a name used here must match the one it was built with.
    return namedChild<QLineEdit>(this, name);
}

QComboBox *DocEditorBase::combo(const QString &name) const
{
    return namedChild<QComboBox>(this, name);
}

QPushButton *DocEditorBase::button(const QString &name) const
{
    return namedChild<QPushButton>(this, name);
}

QLineEdit *DocEditorBase::addEdit(QGridLayout *layout, int row, int column, const QString &name,
                                  bool readOnly)
{
    // The label is registered in m_labels under the box's own name; that is how setCaptions,
    // caption and hideBox reach it. The box sits one grid column right of its label.
    auto *label = new QLabel(this);
    m_labels.insert(name, label);
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    // Read-only boxes take the focus only on a click, so Tab passes over them.
    if (readOnly)
        box->setFocusPolicy(Qt::ClickFocus);
    label->setBuddy(box);
    layout->addWidget(label, row, column);
    layout->addWidget(box, row, column + 1);
    return box;
}

QComboBox *DocEditorBase::addCombo(QGridLayout *layout, int row, int column, const QString &name)
{
    // Registered in m_labels like addEdit's label. The list is editable, so the operator may type
    // text that is not in the list.
    auto *label = new QLabel(this);
    m_labels.insert(name, label);
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // Enter moves on without adding to the list
    layout->addWidget(label, row, column);
    layout->addWidget(box, row, column + 1);
    return box;
}

QLineEdit *DocEditorBase::hiddenEdit(const QString &name)
{
    // Holds a value under its name, with no label and no layout cell. Since it is not in m_labels,
    // setCaptions would take its name for a button's.
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->hide();
    return box;
}

QComboBox *DocEditorBase::hiddenCombo(const QString &name)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->hide();
    return box;
}

QPushButton *DocEditorBase::addButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(true); // Enter on a focused button presses it, as Space does
    return b;
}

void DocEditorBase::buildHeader()
{
    // Row 0 holds the date with its date button and the read-only document number. Row 1 holds the
    // partner code with its picker button, then name, contact and phone. Row 2 holds the address
    // and Edit20. Row 3 holds debt before, amount, paid and debt after, of which only the paid box
    // Edit57 can be typed in.
    m_headerLayout = new QGridLayout;
    QGridLayout *g = m_headerLayout;
    addEdit(g, 0, 0, QStringLiteral("Edit1"));
    g->addWidget(addButton(QStringLiteral("BitBtn12"), QStringLiteral(">>>")), 0, 2);
    addEdit(g, 0, 3, QStringLiteral("Edit2"), true);
    addEdit(g, 1, 0, QStringLiteral("Edit21"));
    g->addWidget(addButton(QStringLiteral("BitBtn10"), QStringLiteral(">>>")), 1, 2);
    addEdit(g, 1, 3, QStringLiteral("Edit3"));
    addEdit(g, 1, 5, QStringLiteral("Edit4"));
    addEdit(g, 1, 7, QStringLiteral("Edit16"));
    addEdit(g, 2, 0, QStringLiteral("Edit5"));
    addEdit(g, 2, 3, QStringLiteral("Edit20"));
    addEdit(g, 3, 0, QStringLiteral("Edit17"), true);
    addEdit(g, 3, 3, QStringLiteral("Edit22"), true);
    addEdit(g, 3, 5, QStringLiteral("Edit57"));
    addEdit(g, 3, 7, QStringLiteral("Edit23"), true);
    for (const char *name : {"Edit9", "Edit19"})
        hiddenEdit(QLatin1String(name));
    for (const char *name : {"ComboBox4", "ComboBox1", "ComboBox5"})
        hiddenCombo(QLatin1String(name));
    // The hidden ComboBox4 and ComboBox5 are editable, so setCurrentText can show a value missing
    // from their lists; header() reads their currentText.
    combo(QStringLiteral("ComboBox4"))->setEditable(true);
    combo(QStringLiteral("ComboBox5"))->setEditable(true);
    attachPickerButton(QStringLiteral("Edit21"), QStringLiteral("BitBtn10"));
    // A change to the debt before, the amount or the paid box recomputes the debt after. Edit23 is
    // not watched: refreshDebt writes it, and watching it would make refreshDebt call itself.
    for (const char *name : {"Edit57", "Edit17", "Edit22"})
        connect(edit(QLatin1String(name)), &QLineEdit::textChanged, this,
                [this] { refreshDebt(false); });
}

void DocEditorBase::buildEntryRow()
{
    // Row 0 holds the goods code with its picker button, then name, model and unit; row 1 holds
    // quantity, price, amount and remark. The hidden boxes Edit11, eyxrq, eph and epzwh carry the
    // values that entryLine stores as scrq, yxrq, ph and pzwh.
    m_entryGroup = new QGroupBox(this);
    auto *g = new QGridLayout(m_entryGroup);
    addEdit(g, 0, 0, QStringLiteral("Edit6"));
    g->addWidget(addButton(QStringLiteral("BitBtn11"), QStringLiteral(">>>")), 0, 2);
    addEdit(g, 0, 3, QStringLiteral("Edit7"));
    addEdit(g, 0, 5, QStringLiteral("Edit8"));
    addCombo(g, 0, 7, QStringLiteral("ComboBox3"));
    addEdit(g, 1, 0, QStringLiteral("Edit12"));
    addEdit(g, 1, 3, QStringLiteral("Edit13"));
    addEdit(g, 1, 5, QStringLiteral("Edit14"));
    addEdit(g, 1, 7, QStringLiteral("Edit15"))->setMaxLength(LineRemarkLength);
    for (const char *name : {"Edit11", "esfzx", "epzwh", "eyxrq", "eph"})
        hiddenEdit(QLatin1String(name));
    auto *hint = new QLabel(QStringLiteral("提示:输入一行记录后，点“输入完一行确定”"
                                           "按钮整张单录入完后点“保存整张单据”按钮！"),
                            m_entryGroup);
    hint->setStyleSheet(QStringLiteral("color: red"));
    // The hint spans columns 0 to 4, leaving 5 to 7 for the three line buttons.
    g->addWidget(hint, 2, 0, 1, 5);
    QPushButton *add = addButton(QStringLiteral("BitBtn1"), QStringLiteral("输入完一行确定"));
    g->addWidget(add, 2, 5);
    g->addWidget(addButton(QStringLiteral("BitBtn2"), QStringLiteral("重填一行")), 2, 6);
    g->addWidget(addButton(QStringLiteral("BitBtn13"), QStringLiteral("删除一行")), 2, 7);
    attachPickerButton(QStringLiteral("Edit6"), QStringLiteral("BitBtn11"));
    Guard::onClicked(add, this, &DocEditorBase::BitBtn1Click);
    Guard::onClicked(button(QStringLiteral("BitBtn2")), this, &DocEditorBase::BitBtn2Click);
    Guard::onClicked(button(QStringLiteral("BitBtn13")), this, &DocEditorBase::BitBtn13Click);
    Guard::onClicked(button(QStringLiteral("BitBtn11")), this, &DocEditorBase::BitBtn11Click);
    Guard::onClicked(button(QStringLiteral("BitBtn10")), this, &DocEditorBase::BitBtn10Click);
    Guard::onClicked(button(QStringLiteral("BitBtn12")), this, &DocEditorBase::BitBtn12Click);
    // Typing a quantity or a price recomputes the amount through comjeClick. The amount box is not
    // watched, so an amount typed by hand stays until one of the two changes.
    for (const char *name : {"Edit12", "Edit13"})
        connect(edit(QLatin1String(name)), &QLineEdit::textChanged, this, [this] { comjeClick(); });
    for (const char *name : {"Edit12", "Edit13", "Edit14"})
        KeyFilter::numeric(edit(QLatin1String(name)));
}

// The columns follow the field list; titles stay empty until setEntryCaptions fills them.
void DocEditorBase::buildGrid()
{
    m_gridView = new ListGrid(this);
    m_gridView->setObjectName(QStringLiteral("DBGrid1"));
    const char *fields[] = {"spbh", "spmc", "xhgg", "dw", "sl", "dj", "je", "bzsm"};
    QList<GridColumn> columns;
    // Name (1) and remark (7) are 150 pixels wide and the rest 90. Only quantity, price and amount
    // (4 to 6) can be edited and are numeric, and postLine relies on those indexes.
    for (int i = 0; i < 8; ++i)
        columns << GridColumn{.fieldName = QLatin1String(fields[i]),
                              .title = QString(),
                              .width = i == 1 || i == 7 ? 150 : 90,
                              .editable = i >= 4 && i <= 6,
                              .numeric = i >= 4 && i <= 6};
    m_gridView->setColumns(columns);
    m_gridView->setEnterMovesToNextColumn(true);
    m_gridView->setDataset(m_grid);
    // The view's current column has moved on when it reports the column left.
    connect(m_gridView, &ListGrid::columnExited, this,
            Guard::guarded([this](int column) { postLine(column, false); }));
    connect(m_gridView, &ListGrid::cellClicked, this,
            Guard::guarded([this](int, int column) { postLine(column, true); }));
    // Focus leaving the view posts the line at the view's current column, by the same rule as
    // leaving a column.
    m_gridFocusOut = new FocusOutFilter(
        m_gridView->view(),
        Guard::guarded([this] { postLine(m_gridView->view()->currentIndex().column(), false); }));
    GridView *view = m_gridView->view();
    // The context menu is made of the view's own actions.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<const char *, const char *> menu[] = {
        {"N1", "导入(从Excel导入)"}, {"Excel1", "导出Excel"}, {"N4", "全部删除"}};
    for (const auto &[name, caption] : menu) {
        auto *action = new QAction(QString::fromUtf8(caption), view);
        action->setObjectName(QLatin1String(name));
        view->addAction(action);
    }
    // The actions are fetched back by position, in the order the loop added them: 0 imports, 1
    // exports, 2 deletes all.
    connect(view->actions().at(0), &QAction::triggered, this,
            Guard::guarded([this] { N1Click(); }));
    connect(view->actions().at(1), &QAction::triggered, this,
            Guard::guarded([this] { Excel1Click(); }));
    connect(view->actions().at(2), &QAction::triggered, this,
            Guard::guarded([this] { N4Click(); }));
}

void DocEditorBase::buildCommands()
{
    // The reset (BitBtn4) and save (BitBtn6) buttons are named by the kind's editor.
    const std::pair<const char *, const char *> commands[] = {
        {"BitBtn4", ""},        {"BitBtn5", "打印预览"}, {"BitBtn6", ""},    {"BitBtn16", "前一张"},
        {"BitBtn17", "后一张"}, {"BitBtn8", "报表设计"}, {"BitBtn9", "返回"}};
    for (const auto &[name, caption] : commands)
        addButton(QLatin1String(name), QString::fromUtf8(caption));
    // Each command button's name paired with its click handler, connected through Guard::onClicked
    // like the entry row's buttons.
    const std::pair<const char *, void (DocEditorBase::*)()> handlers[] = {
        {"BitBtn4", &DocEditorBase::BitBtn4Click},   {"BitBtn5", &DocEditorBase::BitBtn5Click},
        {"BitBtn6", &DocEditorBase::BitBtn6Click},   {"BitBtn16", &DocEditorBase::BitBtn16Click},
        {"BitBtn17", &DocEditorBase::BitBtn17Click}, {"BitBtn8", &DocEditorBase::BitBtn8Click},
        {"BitBtn9", &DocEditorBase::BitBtn9Click}};
    for (const auto &[name, slot] : handlers)
        Guard::onClicked(button(QLatin1String(name)), this, slot);
}

void DocEditorBase::chainEnter()
{
    // Header: name, contact, phone, address, then the goods code. Line: goods name, model, unit,
    // quantity, price, amount, remark, then "输入完一行确定".
    const std::pair<const char *, const char *> chain[] = {
        {"Edit3", "Edit4"},   {"Edit4", "Edit16"},    {"Edit16", "Edit5"},  {"Edit5", "Edit6"},
        {"Edit7", "Edit8"},   {"Edit8", "ComboBox3"}, {"Edit12", "Edit13"}, {"Edit13", "Edit14"},
        {"Edit14", "Edit15"}, {"Edit15", "BitBtn1"}};
    for (const auto &[from, to] : chain) {
        const QString target = QLatin1String(to);
        connect(edit(QLatin1String(from)), &QLineEdit::returnPressed, this,
                [this, target] { focusBox(target); });
    }
    // The unit list's Enter comes from its line edit, because the combo itself has no
    // returnPressed. It moves to the quantity box.
    connect(combo(QStringLiteral("ComboBox3"))->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { focusBox(QStringLiteral("Edit12")); });
    // Enter in the partner code box and in the goods code box runs their picker buttons' handlers
    // instead of moving on.
    connect(edit(QStringLiteral("Edit21")), &QLineEdit::returnPressed, this,
            Guard::guarded([this] { BitBtn10Click(); }));
    connect(edit(QStringLiteral("Edit6")), &QLineEdit::returnPressed, this,
            Guard::guarded([this] { BitBtn11Click(); }));
}

// Builds the Tab order from the frame plus the kind's own widgets. Each pair inserts `added` right
// after `beside`, and the pairs are applied in order, so a later pair may follow a widget an
// earlier pair added. For example, {{"Edit5","X"}} gives Edit5, X, ComboBox4. Every name must be a
// child of the dialog.
void DocEditorBase::routeTab(std::initializer_list<std::pair<const char *, const char *>> own)
{
    // From the paid box (or the grid) the save comes first and the reset, which wipes the
    // document without a question, last.
    const char *frame[] = {"Edit1",   "BitBtn12", "Edit21",    "BitBtn10", "Edit3",   "Edit4",
                           "Edit16",  "Edit5",    "ComboBox4", "Edit20",   "Edit6",   "BitBtn11",
                           "Edit7",   "Edit8",    "ComboBox3", "Edit12",   "Edit13",  "Edit14",
                           "Edit15",  "BitBtn1",  "BitBtn2",   "BitBtn13", "DBGrid1", "Edit57",
                           "BitBtn6", "BitBtn5",  "BitBtn16",  "BitBtn17", "BitBtn8", "BitBtn9",
                           "BitBtn4"};
    QList<QWidget *> route;
    for (const char *name : frame)
        route << namedChild<QWidget>(this, QLatin1String(name));
    for (const auto &[beside, added] : own) {
        const QString besideName = QLatin1String(beside);
        const qsizetype at = route.indexOf(namedChild<QWidget>(this, besideName));
        if (at < 0)
            NamedChild::missing(this, besideName, "widget on the Tab route");
        route.insert(at + 1, namedChild<QWidget>(this, QLatin1String(added)));
    }
    // setTabOrder on each neighbouring pair chains the whole list from first to last.
    for (qsizetype i = 1; i < route.size(); ++i)
        setTabOrder(route[i - 1], route[i]);
}

// Enter that a box leaves over never reaches the dialog, whose default button it would press:
// a box does only what its own handler does.
void DocEditorBase::keyPressEvent(QKeyEvent *event)
{
    if (!isEnter(event))
        QDialog::keyPressEvent(event);
}

void DocEditorBase::attachPickerButton(const QString &box, const QString &buttonName)
{
    PickerButton::attach(edit(box), button(buttonName));
}

void DocEditorBase::focusBox(const QString &name)
{
    // Focus is given as Tab would give it.
    auto *box = namedChild<QWidget>(this, name);
    box->setFocus(Qt::TabFocusReason);
    // Selected, so that typing replaces it: also when the focus comes back only later, with the
    // window that a picker left, which selects nothing.
    auto *list = qobject_cast<QComboBox *>(box);
    // Buttons and the grid only take the focus; a combo's text is selected through its line edit.
    if (auto *text = list ? list->lineEdit() : qobject_cast<QLineEdit *>(box))
        text->selectAll();
}

// A key with a registered label sets that label's text. Any other key is taken as a button's name,
// which is how a kind's editor names BitBtn4 and BitBtn6.
void DocEditorBase::setCaptions(const QHash<QString, QString> &captions)
{
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        if (QLabel *label = m_labels.value(it.key()))
            label->setText(it.value());
        else
            button(it.key())->setText(it.value());
    }
}

QString DocEditorBase::caption(const QString &name) const
{
    // Only boxes made by addEdit or addCombo have a label; any other name goes to
    // NamedChild::missing.
    const QLabel *label = m_labels.value(name);
    if (!label)
        NamedChild::missing(this, name, "labelled box");
    return label->text();
}

void DocEditorBase::hideBox(const QString &name)
{
    // Hides the box together with its label, if it has one, so no bare caption is left in the
    // layout.
    if (QLabel *label = m_labels.value(name))
        label->hide();
    namedChild<QWidget>(this, name)->hide();
}

void DocEditorBase::setEntryCaptions(const QString &goods)
{
    // The entry row's order matches grid columns 0 to 7, so each box's caption and its column's
    // title agree. For example, goods "商品" gives "商品编号" to both Edit6 and column spbh.
    const std::pair<const char *, QString> entryRow[] = {
        {"Edit6", goods + QStringLiteral("编号")}, {"Edit7", goods + QStringLiteral("名称")},
        {"Edit8", QStringLiteral("型号规格")},     {"ComboBox3", QStringLiteral("单位")},
        {"Edit12", QStringLiteral("数量")},        {"Edit13", QStringLiteral("单价")},
        {"Edit14", QStringLiteral("金额")},        {"Edit15", QStringLiteral("备注")}};
    QHash<QString, QString> captions;
    QList<GridColumn> columns = m_gridView->columns();
    int column = 0;
    for (const auto &[box, caption] : entryRow) {
        captions.insert(QLatin1String(box), caption);
        columns[column++].title = caption;
    }
    setCaptions(captions);
    m_gridView->setColumns(columns);
}

bool DocEditorBase::allFilled(std::span<const std::pair<const char *, QString>> checks)
{
    // Checks the boxes in the order given and stops at the first empty one, spaces counting as
    // empty; only that box's message is shown.
    for (const auto &[name, message] : checks) {
        if (edit(QLatin1String(name))->text().trimmed().isEmpty()) {
            Prompt::message(message);
            return false;
        }
    }
    return true;
}

void DocEditorBase::zeroIfEmpty(std::initializer_list<const char *> boxes)
{
    // Spaces count as empty here too.
    for (const char *name : boxes)
        if (edit(QLatin1String(name))->text().trimmed().isEmpty())
            edit(QLatin1String(name))->setText(QStringLiteral("0"));
}

bool DocEditorBase::parsedDate(QDate *date)
{
    // The text must parse as a date and then pass ValueRange's date check; each failure shows its
    // own message and returns false. *date is written even on failure, so callers use it only when
    // true comes back.
    bool ok = false;
    *date = ValueText::toDate(edit(QStringLiteral("Edit1"))->text().trimmed(), &ok);
    if (!ok)
        Prompt::message(QStringLiteral("日期格式不正确，请按“年-月-日”输入！"));
    else if (const QString refusal = ValueRange::checkDate(*date, QStringLiteral("日期"));
             !refusal.isEmpty()) {
        Prompt::message(refusal);
        return false;
    }
    return ok;
}

bool DocEditorBase::readNumber(const QString &box, const QString &what, double *value)
{
    const QString text = edit(box)->text().trimmed();
    // An empty box reads as 0 and passes. Other text goes through ValueRange::readNumber, whose
    // non-empty answer is the refusal shown to the operator.
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    const QString refusal = ValueRange::readNumber(text, what, value);
    if (!refusal.isEmpty())
        Prompt::message(refusal);
    return refusal.isEmpty();
}

bool DocEditorBase::paidAgreed(const QString &question)
{
    // The four money boxes are zero-filled first so that header() and refreshDebt read numbers.
    // `question` is asked only when it is non-empty and the paid amount is zero in cents: paid "0"
    // asks, paid "12" never does. A paid box that fails readNumber stops the action without
    // asking.
    zeroIfEmpty({"Edit57", "Edit17", "Edit22", "Edit23"});
    double paid = 0;
    if (!readNumber(QStringLiteral("Edit57"), caption(QStringLiteral("Edit57")), &paid))
        return false;
    return question.isEmpty() || Money::cents(paid) != 0 ||
           Prompt::question(question) == Prompt::Yes;
}

DocHeader DocEditorBase::header() const
{
    using Type = DocHeaderField::Type;
    // One pass over DocHeaderFields, each naming its box, its type and the member it fills. The
    // parse flags are not consulted here: every caller checks the date with parsedDate before
    // reading the header.
    DocHeader h;
    for (const DocHeaderField &field : DocHeaderFields()) {
        const QString box = QLatin1String(field.box);
        if (field.type == Type::Choice || field.type == Type::Listed) {
            h.*field.text = combo(box)->currentText();
            continue;
        }
        const QString text = edit(box)->text().trimmed();
        bool ok = false;
        if (field.isText())
            h.*field.text = text;
        else if (field.type == Type::Date)
            h.date = ValueText::toDate(text, &ok);
        else
            h.*field.amount = ValueText::toNumber(text, &ok);
    }
    // Carries the version last shown or saved, so a save can tell whether the stored document
    // changed since.
    h.version = m_storedVersion;
    return h;
}

void DocEditorBase::showHeader(const DocHeader &stored)
{
    using Type = DocHeaderField::Type;
    // The shown document is now this stored one, so its version is kept and any earlier save
    // tokens are dropped.
    m_storedVersion = stored.version;
    m_saveTokens.clear();
    for (const DocHeaderField &field : DocHeaderFields()) {
        const QString box = QLatin1String(field.box);
        switch (field.type) {
        case Type::Text:
            edit(box)->setText(stored.*field.text);
            break;
        case Type::Choice:
            combo(box)->setCurrentText(stored.*field.text);
            break;
        case Type::Listed:
            // findText gives -1 when the stored text is not in the list, which leaves nothing
            // selected, while Choice shows the text as it is.
            combo(box)->setCurrentIndex(combo(box)->findText(stored.*field.text));
            break;
        case Type::Date:
            edit(box)->setText(ValueText::date(stored.date));
            break;
        case Type::Amount:
            edit(box)->setText(ValueText::number(stored.*field.amount));
            break;
        case Type::Debt:
            edit(box)->setText(ValueText::number(Money::rounded(stored.*field.amount)));
            break;
        // The paid box is left as it is; navigate fills it from the payment before it calls this.
        case Type::Paid:
            break;
        }
    }
}

void DocEditorBase::reopenGrid()
{
    // Reruns the select over the kind's work table in iid order. Every change to the work lines
    // ends here, so the grid shows what is stored.
    prepareQuery(m_grid, QStringLiteral("select * from ") + m_kind.workTable +
                             QStringLiteral(" order by iid "))
        .open();
}

void DocEditorBase::retotalShown()
{
    reopenGrid();
    retotal(false);
}

void DocEditorBase::retotal(bool intoAmountBox)
{
    // The amount is summed in cents and converted only for display.
    const WorkTable::Totals totals = WorkTable(m_kind).totals();
    m_status->setPanelText(1, ValueText::number(totals.quantity));
    m_status->setPanelText(3, ValueText::number(Money::amount(totals.amountCents)));
    // Copying panel 3 into the amount box fires its textChanged, which recomputes the debt after.
    if (intoAmountBox)
        edit(QStringLiteral("Edit22"))->setText(m_status->panelText(3));
}

// Does nothing here; navigate calls it with the number when no header is stored for it.
void DocEditorBase::showMissingHeader(const QString &) {}

void DocEditorBase::takePartner(Dataset &row)
{
    // Fills the partner boxes from a picked row, whose column names come from the kind's account.
    const QString code = row.field(m_kind.account.partnerKey).asString();
    edit(QStringLiteral("Edit21"))->setText(code);
    edit(QStringLiteral("Edit3"))->setText(row.field(m_kind.account.nameColumn).asString());
    edit(QStringLiteral("Edit4"))->setText(row.field(QStringLiteral("lxr")).asString());
    edit(QStringLiteral("Edit16"))->setText(row.field(QStringLiteral("lxdh")).asString());
    edit(QStringLiteral("Edit5"))->setText(row.field(m_kind.account.addressColumn).asString());
    const double current = row.field(QStringLiteral("ljqkje")).asFloat();
    // A stored document keeps its debt before, unless another partner is chosen for it.
    Dataset *stored =
        &prepareQuery(dbhouse->qy, QStringLiteral("select * from %1 where %2= :number "
                                                  "order by %2")
                                       .arg(m_kind.headerTable, m_kind.keyColumn));
    stored->setParameter(QStringLiteral("number"), edit(QStringLiteral("Edit2"))->text());
    stored->open();
    // Debt before: if the shown document is an owned stored one and its stored khbh equals the
    // picked code, its stored yqqzje is kept. Otherwise, for a new document or another partner,
    // the partner's current ljqkje is used. The shared dbhouse->qy is closed after the read.
    const bool keep = m_ownVersion && !stored->isEmpty() &&
                      stored->field(QStringLiteral("khbh")).asString() == code;
    const double before = keep ? stored->field(QStringLiteral("yqqzje")).asFloat() : current;
    stored->close();
    edit(QStringLiteral("Edit17"))->setText(ValueText::number(before));
}

bool DocEditorBase::offerGoods(const QString &goodsKind)
{
    // Sets the global GoodsKind, then searches that kind's goods into dbhouse->qspcx. A match is a
    // code starting with the typed text, or a name, pinyin or model containing it: "A1" binds
    // "A1%" and "%A1%".
    GoodsKind = goodsKind;
    Dataset *q = &prepareQuery(
        dbhouse->qspcx,
        QStringLiteral("select * from dd_spmcb where (spbh like :spbh or spmc like :spmc or "
                       "pyzjh like :pyzjh or xhgg like :xhgg) and wlorcp= :t1 order by spbh, "
                       "spmc "));
    const QString text = edit(QStringLiteral("Edit6"))->text();
    q->setParameter(QStringLiteral("spbh"), text + QLatin1Char('%'));
    for (const char *name : {"spmc", "pyzjh", "xhgg"})
        q->setParameter(QLatin1String(name), QLatin1Char('%') + text + QLatin1Char('%'));
    q->setParameter(QStringLiteral("t1"), GoodsKind);
    q->open();
    // When rows are found, qspcx stays open for pickGoods to read the ticked rows. Otherwise it is
    // closed and the operator goes on to type a name.
    if (!q->isEmpty())
        return true;
    q->close();
    focusBox(QStringLiteral("Edit7"));
    return false;
}

QVariant DocEditorBase::dateBox(const QString &name) const
{
    bool ok = false;
    const QDate date = ValueText::toDate(edit(name)->text().trimmed(), &ok);
    // A valid date, or else a null value typed as QDateTime, so the column gets a null and never
    // the box's text.
    return ok ? QVariant(date) : QVariant(QMetaType(QMetaType::QDateTime));
}

void DocEditorBase::pickGoods(bool withEditing, int hiddenColumn)
{
    bool chosen = false;
    // The picker returns the ticked row numbers of qspcx; chosen false means it was cancelled. One
    // ticked row fills the entry row for editing, while several are each added at once with
    // quantity 1.
    const QList<int> ticked = PickGoods(this, withEditing, hiddenColumn, &chosen);
    if (!chosen)
        return;
    Dataset &rows = *dbhouse->qspcx;
    if (ticked.isEmpty()) {
        Prompt::message(QStringLiteral("至少要钩先一条记录！"));
        return;
    }
    if (ticked.size() == 1) {
        rows.setRecNo(ticked.first());
        takeGoods(rows);
    } else {
        QDate date;
        // The date is checked before the transaction starts, as every line takes it.
        if (!parsedDate(&date))
            return;
        WorkTable work(m_kind);
        const QVariant noDate(QMetaType(QMetaType::QDateTime));
        // All ticked lines go in one transaction, committed only after the last insert.
        Transaction transaction(*dbhouse->adobd);
        for (int row : ticked) {
            rows.setRecNo(row);
            const auto text = [&rows](const char *column) {
                return rows.field(QLatin1String(column)).asString();
            };
            QVariantHash line{{m_kind.keyColumn, edit(QStringLiteral("Edit2"))->text()},
                              {m_kind.orderColumn, edit(QStringLiteral("Edit9"))->text()},
                              {QStringLiteral("spbh"), text("spbh")},
                              {QStringLiteral("spmc"), text("spmc")},
                              {QStringLiteral("xhgg"), text("xhgg")},
                              {QStringLiteral("sppyzjh"), GetPinyinInitials(text("spmc"))},
                              {QStringLiteral("dw"), text("dw")},
                              {QStringLiteral("sl"), 1.0},
                              {QStringLiteral("czy"), DocumentMaker},
                              {QStringLiteral("drq"), date},
                              {QStringLiteral("sfzx"), false},
                              {QStringLiteral("scrq"), noDate},
                              {QStringLiteral("yxrq"), noDate},
                              {QStringLiteral("ph"), QString()}};
            // The kind's goodsLine is added last. QHash::insert of a hash replaces keys both
            // hashes hold, so the kind may override any column above and supply dj and je, which
            // the base leaves out.
            line.insert(goodsLine(rows));
            work.insertLine(line);
        }
        transaction.commit();
    }
    // The grid then shows the new lines, and the amount box, and through it the debt after,
    // follows the totals.
    reopenGrid();
    retotal(true);
}

QVariantHash DocEditorBase::goodsLine(Dataset &)
{
    // The base adds no columns. takeGoods then shows price 0, because an invalid QVariant converts
    // to 0.
    return {};
}

void DocEditorBase::takeGoods(Dataset &row)
{
    const auto text = [&row](const char *column) {
        return row.field(QLatin1String(column)).asString();
    };
    edit(QStringLiteral("Edit6"))->setText(text("spbh"));
    edit(QStringLiteral("Edit7"))->setText(text("spmc"));
    edit(QStringLiteral("Edit8"))->setText(text("xhgg"));
    // Setting the price, and below the quantity 1, fires comjeClick through textChanged, so the
    // amount follows. The quantity ends up focused and selected.
    edit(QStringLiteral("Edit13"))
        ->setText(ValueText::number(goodsLine(row).value(QStringLiteral("dj")).toDouble()));
    combo(QStringLiteral("ComboBox3"))->setCurrentText(text("dw"));
    edit(QStringLiteral("Edit12"))->setText(QStringLiteral("1"));
    focusBox(QStringLiteral("Edit12"));
}

QVariantHash DocEditorBase::entryLine()
{
    // Builds one work line from the entry row and the header.
    const auto text = [this](const char *name) {
        return edit(QLatin1String(name))->text().trimmed();
    };
    bool ok = false;
    // The purchase price is looked up by goods code in dd_spmcb through the shared dbhouse->qy.
    Dataset *goods =
        &prepareQuery(dbhouse->qy, QStringLiteral("select * from dd_spmcb where spbh= :spbh "));
    goods->setParameter(QStringLiteral("spbh"), text("Edit6"));
    goods->open();
    const double purchasePrice = goods->field(QStringLiteral("jhdj")).asFloat();
    goods->close();
    // The parse flags are ignored because addLine has already checked the date and the three
    // numbers. The remark goes in untrimmed, and the unit goes in as the combo shows it.
    return {{m_kind.keyColumn, text("Edit2")},
            {m_kind.orderColumn, text("Edit9")},
            {QStringLiteral("spbh"), text("Edit6")},
            {QStringLiteral("spmc"), text("Edit7")},
            {QStringLiteral("xhgg"), text("Edit8")},
            {QStringLiteral("sppyzjh"), GetPinyinInitials(text("Edit7"))},
            {QStringLiteral("dw"), combo(QStringLiteral("ComboBox3"))->currentText()},
            {QStringLiteral("sl"), ValueText::toNumber(text("Edit12"), &ok)},
            {QStringLiteral("dj"), ValueText::toNumber(text("Edit13"), &ok)},
            {QStringLiteral("je"), ValueText::toNumber(text("Edit14"), &ok)},
            {QStringLiteral("czy"), DocumentMaker},
            {QStringLiteral("drq"), ValueText::toDate(text("Edit1"), &ok)},
            {QStringLiteral("bzsm"), edit(QStringLiteral("Edit15"))->text()},
            {QStringLiteral("jhdj"), purchasePrice},
            {QStringLiteral("sfzx"), false},
            {QStringLiteral("scrq"), dateBox(QStringLiteral("Edit11"))},
            {QStringLiteral("qx"), 1},
            {QStringLiteral("qxdw"), QString()},
            {QStringLiteral("yxrq"), dateBox(QStringLiteral("eyxrq"))},
            {QStringLiteral("ph"), text("eph")},
            {QStringLiteral("pzwh"), text("epzwh")}};
}

void DocEditorBase::refreshDebt(bool fillPaid)
{
    QLineEdit *paid = edit(QStringLiteral("Edit57"));
    // With fillPaid, an empty paid box becomes "0"; without it, an empty paid box leaves the debt
    // after as it is.
    if (fillPaid && paid->text().isEmpty())
        paid->setText(QStringLiteral("0"));
    if (paid->text().isEmpty())
        return;
    // Writing "0" into Edit17 or Edit22 fires their textChanged and re-enters with fillPaid false.
    // The nested call ends, because it fills only empty boxes and writes Edit23, which nobody
    // watches.
    QStringList boxes{QStringLiteral("Edit17"), QStringLiteral("Edit22"), QStringLiteral("Edit23")};
    for (const QString &name : boxes)
        if (edit(name)->text().isEmpty())
            edit(name)->setText(QStringLiteral("0"));
    bool okBefore = false, okAmount = false, okPaid = false;
    const double before = ValueText::toNumber(edit(QStringLiteral("Edit17"))->text(), &okBefore);
    const double amount = ValueText::toNumber(edit(QStringLiteral("Edit22"))->text(), &okAmount);
    const double paidNow = ValueText::toNumber(paid->text(), &okPaid);
    // If any of the three fails to parse, Edit23 keeps its old text.
    if (okBefore && okAmount && okPaid)
        edit(QStringLiteral("Edit23"))->setText(debtAfterText(before, amount, paidNow));
}

// For example, before 100.10, amount 20.05 and paid 50 give 10010 + 2005 - 5000 = 7015 cents,
// shown as 70.15.
QString DocEditorBase::debtAfterText(double before, double amount, double paid)
{
    // As the save counts it: each in cents, the payment as it will be kept.
    return ValueText::number(
        Money::amount(Money::cents(before) + Money::cents(amount) - Money::cents(paid)));
}

void DocEditorBase::fillCombo(QComboBox *box, const QString &sql, const QString &bz,
                              const QString &column)
{
    // Uses dbhouse->qcx and binds :bz only when a bz is given. The box's items are replaced by
    // `column`'s values in query order.
    Dataset *q = &prepareQuery(dbhouse->qcx, sql);
    if (!bz.isEmpty())
        q->setParameter(QStringLiteral("bz"), bz);
    q->open();
    // Clearing an editable combo and adding items makes the first item current, so callers that
    // want a blank or default text set it afterwards.
    box->clear();
    for (q->first(); !q->eof(); q->next())
        box->addItem(q->field(column).asString());
    q->close();
}

void DocEditorBase::fillLists(bool newNumber_, bool keepWork, const QStringList &kept)
{
    // Resets the boxes for the next document. `kept` names boxes left as they are, and keepWork
    // keeps the work lines.
    edit(QStringLiteral("Edit1"))->setText(ValueText::date(QDate::currentDate()));
    // A failed draw leaves no number shown, never the previous document's.
    if (newNumber_) {
        edit(QStringLiteral("Edit2"))->clear();
        edit(QStringLiteral("Edit2"))->setText(newNumber(m_kind));
    }
    // The hidden per-line boxes are cleared too, so nothing carries over from the previous
    // document.
    for (const char *name : {"Edit3",  "Edit4",  "Edit6",  "Edit7", "Edit8",  "Edit19", "Edit12",
                             "Edit13", "Edit14", "Edit16", "Edit5", "Edit20", "Edit15", "Edit9",
                             "Edit21", "Edit11", "esfzx",  "eyxrq", "eph",    "epzwh"})
        if (!kept.contains(QLatin1String(name)))
            edit(QLatin1String(name))->clear();
    combo(QStringLiteral("ComboBox3"))->setCurrentText(QString());
    for (const char *name : {"Edit57", "Edit17", "Edit22", "Edit23"})
        edit(QLatin1String(name))->setText(QStringLiteral("0"));
    QComboBox *warehouse = combo(QStringLiteral("ComboBox1"));
    fillCombo(warehouse, QStringLiteral("select * from dd_ckmcb order by ckmc "), QString(),
              QStringLiteral("ckmc"));
    // The configured warehouse is selected; findText gives -1 and selects nothing when that name
    // is not in the list.
    warehouse->setCurrentIndex(warehouse->findText(GlobalSettings->str_ckmc));
    if (!keepWork)
        WorkTable(m_kind).clear();
    reopenGrid();
    retotal(false);
    const QString valueList = QStringLiteral("select * from dd_fzb where bz= :bz order by nr ");
    fillCombo(combo(QStringLiteral("ComboBox3")), valueList, QStringLiteral("商品单位"),
              QStringLiteral("nr"));
    // Blanked again because fillCombo made the first unit current.
    combo(QStringLiteral("ComboBox3"))->setCurrentText(QString());
    fillCombo(combo(QStringLiteral("ComboBox4")),
              QStringLiteral("select * from dd_ywyb order by xm "), QString(),
              QStringLiteral("xm"));
    combo(QStringLiteral("ComboBox4"))->setCurrentText(QString());
    QComboBox *settlement = combo(QStringLiteral("ComboBox5"));
    fillCombo(settlement, valueList, QStringLiteral("付款方式"), QStringLiteral("nr"));
    // The payment mode list defaults to "现金".
    settlement->setCurrentText(QStringLiteral("现金"));
}

void DocEditorBase::iniClick()
{
    // A new document: not owned, with no stored version and no save tokens, a newly drawn number
    // and an empty work table.
    m_ownVersion = false;
    m_storedVersion.clear();
    m_saveTokens.clear();
    fillLists(true, false, {});
}

void DocEditorBase::ini2Click()
{
    // Keeps the partner code, name and contact, Edit9, the document number and the work lines.
    fillLists(false, true,
              {QStringLiteral("Edit21"), QStringLiteral("Edit3"), QStringLiteral("Edit4"),
               QStringLiteral("Edit9")});
    // Own only with the stored version showHeader brings; without one the save is refused.
    m_ownVersion = true;
    m_storedVersion.clear();
    m_saveTokens.clear();
}

void DocEditorBase::comjeClick()
{
    QLineEdit *amount = edit(QStringLiteral("Edit14"));
    // LineAmountText gets the quantity, the price and the amount as currently typed.
    amount->setText(LineAmountText(edit(QStringLiteral("Edit12"))->text(),
                                   edit(QStringLiteral("Edit13"))->text(), amount->text()));
}

void DocEditorBase::BitBtn1Click()
{
    addLine();
}

bool DocEditorBase::addLine()
{
    // The checks run in order: required boxes, then the date, then the three numbers.
    edit(QStringLiteral("esfzx"))->setText(QStringLiteral("否"));
    const std::pair<const char *, QString> checks[] = {{"Edit1", QStringLiteral("日期不能为空！")},
                                                       {"Edit21", m_kind.emptyPartnerCode},
                                                       {"Edit3", m_kind.emptyPartnerName},
                                                       {"Edit6", m_kind.emptyGoodsCode},
                                                       {"Edit7", m_kind.emptyGoodsName}};
    if (!allFilled(checks))
        return false;
    QDate date;
    if (!parsedDate(&date))
        return false;
    // Empty numbers are zero-filled first, so an empty price is stored as 0.
    zeroIfEmpty({"Edit12", "Edit13", "Edit14"});
    double value = 0;
    // Each number is read only to check its range. `value` is thrown away, and entryLine reads the
    // boxes again.
    if (!readNumber(QStringLiteral("Edit12"), QStringLiteral("数量"), &value) ||
        !readNumber(QStringLiteral("Edit13"), QStringLiteral("单价"), &value) ||
        !readNumber(QStringLiteral("Edit14"), QStringLiteral("金额"), &value))
        return false;
    WorkTable(m_kind).insertLine(entryLine());
    // Clears the entry row and refreshes the grid, amount and debt for the next line.
    BitBtn2Click();
    return true;
}

void DocEditorBase::BitBtn2Click()
{
    // Also clears the hidden per-line boxes, so no value of the last line reaches the next one.
    for (const char *name : {"Edit6", "Edit7", "Edit8", "Edit12", "Edit13", "Edit14", "Edit15",
                             "Edit11", "esfzx", "eyxrq", "eph", "epzwh"})
        edit(QLatin1String(name))->clear();
    focusBox(QStringLiteral("Edit6"));
    reopenGrid();
    retotal(true);
    // Grid, amount and debt are refreshed, as after every change to the lines.
    refreshDebt(true);
}

void DocEditorBase::BitBtn13Click()
{
    if (!m_grid->isActive() || m_grid->isEmpty())
        return;
    if (Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗")) != Prompt::Yes)
        return;
    // Deletes the grid's current line by its iid; nothing happens on an empty or closed grid or
    // without a Yes.
    WorkTable(m_kind).deleteLine(m_grid->field(QStringLiteral("iid")).asLargeInt());
    reopenGrid();
    retotal(true);
    refreshDebt(true);
}

void DocEditorBase::N4Click()
{
    if (!m_grid->isActive() || m_grid->isEmpty())
        return;
    // Clears the whole work table, but only after the riskier confirmation.
    if (Prompt::riskyQuestion(QStringLiteral("您确定要全部删除吗？")) != Prompt::Yes)
        return;
    WorkTable(m_kind).clear();
    reopenGrid();
    retotal(true);
    refreshDebt(true);
}

void DocEditorBase::N1Click()
{
    const FileDialogs::SaveAnswer answer = FileDialogs::open(
        this,
        {QStringLiteral("Excel files (*.xls)|*.xls|All files (*.*)|*.*"), QStringLiteral("xls")},
        Os::programFolder());
    // Cancelling the dialog gives an empty file name.
    if (answer.fileName.isEmpty())
        return;
    QDate date;
    // The date is checked first because imported lines are stored with it and with the document
    // number.
    if (!parsedDate(&date))
        return;
    ImportWorkLines(m_kind, answer.fileName, edit(QStringLiteral("Edit2"))->text(), date);
    BitBtn2Click();
}

void DocEditorBase::Excel1Click()
{
    if (!m_grid->isActive() || m_grid->isEmpty())
        return;
    ExportGridEhToXls(m_grid, m_gridView);
}

// `column` indexes buildGrid's list.
void DocEditorBase::postLine(int column, bool clicked)
{
    if (!m_grid->isActive() || m_grid->isEmpty())
        return;
    // Leaving an editable column, or any click, posts the line even when nothing was typed:
    // the post puts right an amount that is not quantity × price, as an imported line's may be.
    if (m_grid->state() != Dataset::State::Edit) {
        // Leaving code, name, model or unit without editing leaves nothing to post.
        if (!clicked && column < 4)
            return;
        m_grid->edit();
    }
    // The amount is recomputed as quantity × price and replaces any typed amount: quantity 3 and
    // price 2.5 give 7.5. The remark column (7) posts without this step.
    if (column >= 4 && column <= 6) { // quantity, price, amount
        const double amount = m_grid->field(QStringLiteral("sl")).asFloat() *
                              m_grid->field(QStringLiteral("dj")).asFloat();
        // Each cell was in range; their product may not be.
        if (const QString refusal = ValueRange::checkNumber(amount, QStringLiteral("金额"));
            !refusal.isEmpty()) {
            // cancel drops every change to the line since editing began, not only the amount.
            m_grid->cancel();
            Prompt::message(refusal);
            return;
        }
        m_grid->setValue(QStringLiteral("je"), amount);
    }
    m_grid->post();
    retotal(true);
    refreshDebt(true);
}

void DocEditorBase::BitBtn4Click()
{
    // Starts a new document without asking.
    iniClick();
}

void DocEditorBase::BitBtn9Click()
{
    close();
}

void DocEditorBase::closeEvent(QCloseEvent *event)
{
    // The work lines stay in the local file until the next document starts.
    m_grid->close();
    QDialog::closeEvent(event);
}

void DocEditorBase::BitBtn12Click()
{
    // After a date is picked, the partner code comes next.
    if (pickDateInto(this, edit(QStringLiteral("Edit1"))))
        focusBox(QStringLiteral("Edit21"));
}

void DocEditorBase::BitBtn6Click()
{
    // The checks, the date and the zero-payment question all come before anything is stored.
    if (!m_grid->isActive() || m_grid->isEmpty())
        return;
    const std::pair<const char *, QString> checks[] = {{"Edit1", QStringLiteral("日期不能为空！")},
                                                       {"Edit21", m_kind.emptyPartnerCode},
                                                       {"Edit3", m_kind.emptyPartnerName}};
    if (!allFilled(checks))
        return;
    QDate date;
    if (!parsedDate(&date))
        return;
    if (!paidAgreed(m_kind.zeroPaidSaveQuestion))
        return;
    PrintDocKind = m_kind.printDocKind;
    PrintDocNo = edit(QStringLiteral("Edit2"))->text();
    // Retotals into the amount box so that header() snapshots an amount matching the lines.
    retotal(true);

    const DocHeader shown = header();
    m_saveState->clear();
    // Each press appends a token to any left from presses not known to have stored. The save gets
    // all of them, and the question after a broken connection gets only this press's.
    m_saveTokens.append(NewSaveToken());
    bool asked = false;
    const std::optional<SaveOutcome> stored = SaveOrAsk(
        QStringLiteral("本单"), m_saveTokens,
        [&] { return SaveDocument(m_kind, shown, m_ownVersion, m_saveTokens); },
        [&] { return CommittedSave(m_kind, shown, m_saveTokens.last()); }, &asked);
    // Nothing known stored: the boxes and tokens stay, and the next press tries again.
    if (!stored)
        return;
    const SaveOutcome &saved = *stored;
    // After a reconnect, the operator learns the number. If the save left something unfinished,
    // afterSave's message names the number instead.
    if (asked && saved.unfinished.isEmpty())
        Prompt::message(QStringLiteral("已保存为%1（保存时与服务器的连接中断，已重新连接确认）")
                            .arg(saved.number));
    // Stored: the tokens are done, and the document becomes owned at the saved version and number,
    // so a further save replaces it. Kinds with a debt show the debts as stored.
    m_saveTokens.clear();
    m_ownVersion = true;
    m_storedVersion = saved.version;
    edit(QStringLiteral("Edit2"))->setText(saved.number);
    PrintDocNo = saved.number;
    if (m_kind.hasDebt()) {
        edit(QStringLiteral("Edit17"))->setText(ValueText::number(saved.debtBefore));
        edit(QStringLiteral("Edit23"))->setText(ValueText::number(saved.debtAfter));
    }
    afterSave(shown, saved);
}

void DocEditorBase::afterSave(const DocHeader &shown, const SaveOutcome &saved)
{
    // Said before any box or print dialog, so that cancelling one is not taken for the save.
    m_saveState->setText(QStringLiteral("已保存为%1").arg(saved.number));
    // The shown number was taken meanwhile, so the document was stored under another one.
    if (saved.number != shown.number)
        Prompt::hint(
            QStringLiteral("单号%1已被占用，本单已保存为%2").arg(shown.number, saved.number));
    if (m_kind.hasDebt() && (!Money::sameCents(shown.debtBefore, saved.debtBefore) ||
                             !Money::sameCents(shown.debtAfter, saved.debtAfter)))
        Prompt::message(
            QStringLiteral("欠款在保存时已有变动，已按保存的数据显示：以往欠款%1"
                           "（原显示%2），累计欠款%3（原显示%4）")
                .arg(ValueText::number(saved.debtBefore), ValueText::number(shown.debtBefore),
                     ValueText::number(saved.debtAfter), ValueText::number(shown.debtAfter)));
    // The document is stored: a failure from here on leaves it shown as saved, and a further
    // press of the save button replaces it instead of storing it again.
    QString trouble = saved.unfinished;
    try {
        // Printing happens only when the savedy setting is "是". A new document starts only when
        // nothing went wrong, so on trouble the stored document stays shown with its number.
        if (trouble.isEmpty() && GlobalSettings->str_savedy == QStringLiteral("是"))
            trouble = printSaved();
        if (trouble.isEmpty())
            iniClick();
    } catch (const std::exception &error) {
        // Any std::exception from printing or resetting becomes part of the same message.
        trouble = QString::fromUtf8(error.what());
    }
    if (!trouble.isEmpty())
        Prompt::message(QStringLiteral("已保存为%1，但%2").arg(saved.number, trouble));
}

bool DocEditorBase::checkForPrint(bool question)
{
    if (!m_grid->isActive() || m_grid->isEmpty())
        return false;
    // The kind's previewChecks 0 to 2 give the messages for the number, the partner code and the
    // partner name.
    const std::pair<const char *, QString> checks[] = {{"Edit1", QStringLiteral("日期不能为空！")},
                                                       {"Edit2", m_kind.previewChecks.value(0)},
                                                       {"Edit21", m_kind.previewChecks.value(1)},
                                                       {"Edit3", m_kind.previewChecks.value(2)}};
    if (!allFilled(checks))
        return false;
    QDate date;
    if (!parsedDate(&date))
        return false;
    // The zero-payment question is asked only on request, as the preview does.
    if (question && !paidAgreed(m_kind.zeroPaidPrintQuestion))
        return false;
    PrintDocKind = m_kind.printDocKind;
    PrintDocNo = edit(QStringLiteral("Edit2"))->text();
    return true;
}

bool DocEditorBase::stageForPrint(bool preview)
{
    // Shows the trouble, if any, and reports whether staging went through.
    const QString trouble = stageTrouble(preview);
    if (!trouble.isEmpty())
        Prompt::message(trouble);
    return trouble.isEmpty();
}

QString DocEditorBase::stageTrouble(bool preview)
{
    bool ok = false;
    // Lines per page must be an integer setting; anything else is the only trouble this returns.
    const int linesPerPage = GlobalSettings->strdyhs.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("每页打印行数设置不正确：") + GlobalSettings->strdyhs;
    // Stamps the header and the operator onto the work lines, then splits them into pages. The
    // grid is reopened because both change the work table.
    WorkTable(m_kind).stamp(header(), OperatorName);
    const QStringList pages = PrintStaging::pageSplit(m_kind, linesPerPage);
    reopenGrid();
    // A previewed form that prints the debts shows them for the whole document's amount.
    retotal(preview && m_kind.stagingDebts);
    PrintStaging::stage(m_kind, header(), pages);
    dbhouse->qkh->close();
    dbhouse->qdd->close();
    return {};
}

QString DocEditorBase::chosenTemplate(QString *trouble) const
{
    // An empty path means the paper setting strdyxz names no template, and the trouble quotes that
    // setting.
    const QString path = PrintStaging::templatePath(m_kind);
    if (path.isEmpty())
        *trouble = QStringLiteral("打印纸张设置不正确：") + GlobalSettings->strdyxz;
    return path;
}

QString DocEditorBase::templateTrouble()
{
    QString trouble;
    const QString path = chosenTemplate(&trouble);
    // A template that fails to load gives the report's load error as the trouble.
    if (!path.isEmpty() && !m_report->loadQuietly(path))
        trouble = m_report->loadError();
    return trouble;
}

bool DocEditorBase::loadTemplate()
{
    // Shows the trouble with an "操作失败" prefix and reports whether the template is loaded.
    const QString trouble = templateTrouble();
    if (!trouble.isEmpty())
        Prompt::message(QStringLiteral("操作失败：") + trouble);
    return trouble.isEmpty();
}

void DocEditorBase::btnfhClick()
{
    bool ok = false;
    const int linesPerPage = GlobalSettings->strdyhs.trimmed().toInt(&ok);
    // Re-splits the pages and reopens the grid; with a bad setting or an empty grid it silently
    // does nothing.
    if (!ok || !m_grid->isActive() || m_grid->isEmpty())
        return;
    PrintStaging::pageSplit(m_kind, linesPerPage);
    reopenGrid();
}

void DocEditorBase::BitBtn5Click()
{
    // A preview asks about a zero payment and stages with debts before loading the template.
    if (!checkForPrint(true) || !stageForPrint(true))
        return;
    if (loadTemplate())
        m_report->showPreview(this);
}

void DocEditorBase::prtClick()
{
    // Printing skips the payment question, and each step stops the ones after it.
    if (checkForPrint(false) && stageForPrint(false) && loadTemplate())
        m_report->print(this);
}

// Used by afterSave: failures come back as text instead of a message, so they join one "已保存为…，但…"
// message. checkForPrint still shows its own failures and returns "未能打印".
QString DocEditorBase::printSaved()
{
    if (!checkForPrint(false))
        return QStringLiteral("未能打印");
    QString trouble = stageTrouble(false);
    if (trouble.isEmpty())
        trouble = templateTrouble();
    if (trouble.isEmpty())
        m_report->print(this);
    return trouble;
}

void DocEditorBase::BitBtn8Click()
{
    QString trouble;
    // Opens the chosen template in the report designer, or says why there is none.
    const QString path = chosenTemplate(&trouble);
    if (path.isEmpty())
        Prompt::message(QStringLiteral("操作失败：") + trouble);
    else
        m_report->designFile(path, this);
}

void DocEditorBase::BitBtn16Click()
{
    navigate(-1);
}

void DocEditorBase::BitBtn17Click()
{
    navigate(1);
}

void DocEditorBase::navigate(int step)
{
    // An empty number first makes a new document, so the search has a number to start from.
    if (edit(QStringLiteral("Edit2"))->text().isEmpty())
        iniClick();
    // Going forward clears the work lines before searching.
    if (step > 0)
        WorkTable(m_kind).clear();
    const QString number =
        DocLoader::neighbourNumber(m_kind, edit(QStringLiteral("Edit2"))->text(), step);
    // No neighbour: backward stays on the current document with a message, while forward gives a
    // message and a new document.
    if (number.isEmpty()) {
        if (step < 0) {
            Prompt::message(QStringLiteral("已经是今天第一张了！"));
            return;
        }
        Prompt::message(QStringLiteral("已经是今天最后一张了！"));
        iniClick();
        return;
    }
    edit(QStringLiteral("Edit2"))->setText(number);
    // The shown number is now a stored one, so the old version and tokens are dropped before
    // loading.
    m_storedVersion.clear();
    m_saveTokens.clear();
    DocLoader::loadLines(m_kind, number);
    // Only kinds with a ledger read the payment; no payment shows "0".
    if (!m_kind.account.ledgerKind.isEmpty()) {
        const std::optional<double> paid = DocLoader::readPayment(number, true);
        edit(QStringLiteral("Edit57"))
            ->setText(paid ? ValueText::number(*paid) : QStringLiteral("0"));
    }
    const std::optional<DocHeader> stored = DocLoader::readHeader(m_kind, number);
    if (stored)
        showHeader(*stored);
    else
        showMissingHeader(number);
    // Owned only when a header was stored; otherwise the document counts as new, as after
    // iniClick.
    m_ownVersion = stored.has_value();
    reopenGrid();
    retotal(false);
    // A forward step that reaches the last number shows the message and starts a new document.
    if (step > 0 && DocLoader::isPastLast(m_kind, number)) {
        Prompt::message(QStringLiteral("已经是今天最后一张了！"));
        iniClick();
    }
}
