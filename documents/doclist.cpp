/*
 * Runs the list window of one document kind. build lays out the filter row, the command buttons,
 * the header grid with its totals bar, and the lines tab. FormShow fills the choices and the
 * dates, binds the grids to the kind's datasets and runs the first query. BitBtn1Click turns the
 * filter boxes into one where clause, used by both the paged header query and the totals query,
 * then shows the lines of the first listed document; a click on a header row switches the lines to
 * that row. New and modify open the kind's editor modally and re-query afterwards; modify first
 * loads the stored lines and header.
 */
#include "doclist.h"

#include "doceditor.h"
#include "dockind.h"
#include "docloader.h"
#include "docsave.h"
#include "listfilter.h"
#include "pickerbutton.h"
#include "queries.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/namedchild.h"
#include "platform/ui/pickerbutton.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Static because the constructor calls it in MdiForm's initialiser, before m_kind is set.
QString DocListBase::windowCaption(const DocKind &kind)
{
    return kind.listCaption;
}

Dataset *DocListBase::headers() const
{
    // The kind names a member pointer into the data module, so each kind reads its own dataset
    // from the shared dbhouse.
    return dbhouse->*m_kind.listHeaders;
}

Dataset *DocListBase::lines() const
{
    return dbhouse->*m_kind.listLines;
}

QLineEdit *DocListBase::edit(const QString &name) const
{
    return namedChild<QLineEdit>(this, name);
}

void DocListBase::build()
{
    auto *layout = new QVBoxLayout(page());
    auto *filter = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *g = new QGridLayout(filter);
    // All filter widgets sit in row 0. A box takes its caption's column and the next one, so the
    // column numbers below leave room: Edit4 takes 0–1, its picker 2, and Edit2 3–4.
    const auto addBox = [&](int column, const QString &name, const QString &caption) {
        g->addWidget(new QLabel(caption, filter), 0, column);
        auto *box = new QLineEdit(filter);
        box->setObjectName(name);
        g->addWidget(box, 0, column + 1);
        return box;
    };
    // The picker is tied to its box here; its click handler is connected separately, by the
    // caller.
    const auto addPicker = [&](int column, const QString &name, QLineEdit *box) {
        auto *button = new QPushButton(QStringLiteral(">>>"), filter);
        button->setObjectName(name);
        g->addWidget(button, 0, column);
        PickerButton::attach(box, button);
        return button;
    };
    QLineEdit *partner = addBox(0, QStringLiteral("Edit4"), m_kind.listPartnerCaption);
    // Without listPartnerLookup, column 2 stays empty, so the date boxes keep their columns for
    // every kind.
    if (m_kind.listPartnerLookup)
        Guard::onClicked(addPicker(2, QStringLiteral("BitBtn4"), partner), this,
                         &DocListBase::BitBtn4Click);
    QLineEdit *from = addBox(3, QStringLiteral("Edit2"), QStringLiteral("日期从"));
    QPushButton *fromButton = addPicker(5, QStringLiteral("BitBtn2"), from);
    QLineEdit *to = addBox(6, QStringLiteral("Edit3"), QStringLiteral("到"));
    QPushButton *toButton = addPicker(8, QStringLiteral("BitBtn3"), to);
    // Edit1 exists only with listNumberFilter, and BitBtn1Click reads it only then.
    if (m_kind.listNumberFilter)
        addBox(9, QStringLiteral("Edit1"), m_kind.listNumberCaption);
    addBox(11, QStringLiteral("Edit5"), QStringLiteral("备注"));
    const auto addCombo = [&](int column, const QString &name, const QString &caption) {
        g->addWidget(new QLabel(caption, filter), 0, column);
        auto *combo = new QComboBox(filter);
        combo->setObjectName(name);
        combo->setEditable(true);
        g->addWidget(combo, 0, column + 1);
        return combo;
    };
    m_operator = addCombo(13, QStringLiteral("ComboBox2"), QStringLiteral("操作员"));
    // m_salesman stays null for kinds without the salesman filter; FormShow and BitBtn1Click test
    // it before use.
    if (m_kind.listSalesmanFilter)
        m_salesman = addCombo(15, QStringLiteral("ComboBox3"), QStringLiteral("业务员"));
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“新增”按钮"), filter);
    hint->setStyleSheet(QStringLiteral("color: red"));
    // The hint spans the first six columns of a second row.
    g->addWidget(hint, 1, 0, 1, 6);
    Guard::onClicked(fromButton, this, &DocListBase::BitBtn2Click);
    Guard::onClicked(toButton, this, &DocListBase::BitBtn3Click);

    auto *buttons = new QHBoxLayout;
    // Buttons are created from this table and connected from the next by object name, so the names
    // in both must match. spSkinButton4 has no handler entry because it closes the window
    // directly.
    const std::pair<const char *, QString> commands[] = {
        {"spSkinButton5", QStringLiteral("查询")},   {"spSkinButton2", QStringLiteral("新增")},
        {"spSkinButton6", m_kind.listModifyCaption}, {"spSkinButton3", QStringLiteral("导出Excel")},
        {"spSkinButton1", QStringLiteral("删除")},   {"spSkinButton4", QStringLiteral("返回")}};
    for (const auto &[name, caption] : commands) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    const std::pair<const char *, void (DocListBase::*)()> handlers[] = {
        {"spSkinButton5", &DocListBase::BitBtn1Click},
        {"spSkinButton2", &DocListBase::spSkinButton2Click},
        {"spSkinButton6", &DocListBase::spSkinButton6Click},
        {"spSkinButton3", &DocListBase::spSkinButton3Click},
        {"spSkinButton1", &DocListBase::spSkinButton1Click}};
    for (const auto &[name, slot] : handlers)
        Guard::onClicked(namedChild<QPushButton>(this, QLatin1String(name)), this, slot);
    connect(namedChild<QPushButton>(this, QStringLiteral("spSkinButton4")), &QPushButton::clicked,
            this, &QWidget::close);
    layout->addWidget(filter);
    layout->addLayout(buttons);

    auto *headerBox = new QGroupBox(m_kind.listHeaderCaption, this);
    auto *headerLayout = new QVBoxLayout(headerBox);
    m_headerGrid = new ListGrid(headerBox);
    m_headerGrid->setObjectName(QStringLiteral("dbgrid3"));
    headerLayout->addWidget(m_headerGrid);
    // Four panels: 0 and 2 hold the captions, while 1 and 3 take the totals that BitBtn1Click
    // writes.
    m_status = new StatusPanels(4, 150, headerBox);
    m_status->setObjectName(QStringLiteral("sb1"));
    m_status->setPanelText(0, QStringLiteral("总数量"));
    m_status->setPanelText(2, QStringLiteral("总金额"));
    headerLayout->addWidget(m_status);
    // The stretch factors give the document grid twice the height of the lines tab.
    layout->addWidget(headerBox, 2);
    auto *tabs = new QTabWidget(this);
    m_lineGrid = new ListGrid(tabs);
    m_lineGrid->setObjectName(m_kind.listLinesGridName);
    tabs->addTab(m_lineGrid, m_kind.listLinesCaption);
    layout->addWidget(tabs, 1);
    connect(m_headerGrid, &ListGrid::cellClicked, this,
            Guard::guarded([this] { dbgrid3CellClick(); }));
    chainTabInLayoutOrder(this);
}

void DocListBase::FormShow()
{
    fillChoices(m_operator, QStringLiteral("select * from userk order by loginuser "),
                QStringLiteral("loginuser"));
    // An operator whose scope is not "所有" is fixed to his own name and cannot change the box;
    // BitBtn1Click enforces the same rule independently of the box.
    if (OperatorScope != QStringLiteral("所有")) {
        m_operator->setCurrentText(OperatorName);
        m_operator->setEnabled(false);
    }
    if (m_salesman)
        fillChoices(m_salesman, QStringLiteral("select * from dd_ywyb order by xm "),
                    QStringLiteral("xm"));
    const QDate today = QDate::currentDate();
    // The default range runs listDays back to today; for example, listDays 30 on the 31st of a
    // month starts on the 1st.
    edit(QStringLiteral("Edit2"))->setText(ValueText::date(today.addDays(-m_kind.listDays)));
    edit(QStringLiteral("Edit3"))->setText(ValueText::date(today));
    // Both grids show the document number in their first column.
    const QString longestNumber = m_kind.prefix + QString(13, QLatin1Char('0'));
    m_headerGrid->fitColumnToText(0, longestNumber);
    m_lineGrid->fitColumnToText(0, longestNumber);
    // The datasets are attached after the column widths are set and before the first query runs.
    m_headerGrid->setDataset(headers());
    m_lineGrid->setDataset(lines());
    BitBtn1Click();
}

void DocListBase::BitBtn1Click()
{
    using Match = ListFilter::Match;
    ListFilter filter;
    filter.addSearch(
        edit(QStringLiteral("Edit4"))->text(),
        {{"khbh", Match::Starts}, {"khmc", Match::Contains}, {"pyzjh", Match::Contains}});
    // A date pair that addDates rejects stops the query, leaving both grids as they were.
    if (!filter.addDates(edit(QStringLiteral("Edit2"))->text(),
                         edit(QStringLiteral("Edit3"))->text()))
        return;
    const QString remark = edit(QStringLiteral("Edit5"))->text();
    // Remark and number are matched anywhere in the column by wrapping them in %; an empty box
    // adds no condition.
    if (!remark.isEmpty())
        filter.add(QStringLiteral("bzsm like :bzsm"), QStringLiteral("bzsm"),
                   QLatin1Char('%') + remark + QLatin1Char('%'));
    const QString number =
        m_kind.listNumberFilter ? edit(QStringLiteral("Edit1"))->text() : QString();
    if (!number.isEmpty())
        filter.add(QStringLiteral("%1 like :number").arg(m_kind.keyColumn),
                   QStringLiteral("number"), QLatin1Char('%') + number + QLatin1Char('%'));
    // An operator who may see only his own documents is held to them whatever the box says.
    const QString maker =
        OperatorScope == QStringLiteral("所有") ? m_operator->currentText() : OperatorName;
    // "所有" in the operator or salesman box means no condition on that column.
    if (maker != QStringLiteral("所有"))
        filter.add(QStringLiteral("czy= :czy"), QStringLiteral("czy"), maker);
    if (m_salesman && m_salesman->currentText() != QStringLiteral("所有"))
        filter.add(QStringLiteral("ywy= :ywy"), QStringLiteral("ywy"), m_salesman->currentText());

    Dataset *list = headers();
    // The same where clause and parameters go to both the list and the sums query, so the totals
    // cover the documents listed.
    filter.prepare(list, QStringLiteral("select * from %1%2 order by %3 ")
                             .arg(m_kind.headerTable, filter.where(), m_kind.keyColumn));
    // Long lists come a page at a time as the grid scrolls; numbers follow the day, so the
    // first page is read by the period.
    list->setPaging(m_kind.keyColumn, m_kind.keyColumn, Dataset::FirstPage::ByFilter);
    list->open();
    // qsum is also used by isPastLast, so it is closed as soon as its two values are read.
    Dataset *sums = dbhouse->qsum;
    filter.prepare(
        sums,
        QStringLiteral("select sumdecimal(sl) as expr1001,sumdecimal(je) as expr1002 from %1%2")
            .arg(m_kind.headerTable, filter.where()));
    sums->open();
    m_status->setPanelText(1, ValueText::number(sums->field(QStringLiteral("expr1001")).asFloat()));
    m_status->setPanelText(3, ValueText::number(sums->field(QStringLiteral("expr1002")).asFloat()));
    sums->close();
    // With no documents listed, the lines are queried for an empty number instead of the previous
    // document's.
    showLinesOf(list->isEmpty() ? QString() : list->field(m_kind.keyColumn).asString());
}

void DocListBase::showLinesOf(const QString &number)
{
    // Reopens the shared line dataset for one number, in iid order; the query, a row click and
    // subclasses call it.
    Dataset *q =
        &prepareQuery(lines(), QStringLiteral("select * from %1 where %2= :number order by iid ")
                                   .arg(m_kind.lineTable, m_kind.keyColumn));
    q->setPaging(QString(), QString()); // the line query may have left its paging on the dataset
    q->setParameter(QStringLiteral("number"), number);
    q->open();
}

void DocListBase::dbgrid3CellClick()
{
    Dataset *list = headers();
    if (!list->isActive() || list->isEmpty())
        return;
    // SelectedKey remembers the clicked document, so that spSkinButton6Click can put the cursor
    // back on it after re-querying.
    SelectedKey = list->field(m_kind.keyColumn).asString();
    showLinesOf(SelectedKey);
}

void DocListBase::BitBtn2Click()
{
    // Focus moves on to the end date only when pickDateInto reports a pick.
    if (pickDateInto(this, edit(QStringLiteral("Edit2"))))
        edit(QStringLiteral("Edit3"))->setFocus();
}

void DocListBase::BitBtn3Click()
{
    pickDateInto(this, edit(QStringLiteral("Edit3")));
}

void DocListBase::runEditor(DocEditorBase *editor)
{
    // The unique_ptr deletes the editor on any exit from this method, once the modal run ends.
    const std::unique_ptr<DocEditorBase> owned(editor);
    Prompt::execModal(editor);
}

void DocListBase::spSkinButton2Click()
{
    DocEditorBase *editor = createEditor();
    Guard::run([editor] { editor->iniClick(); });
    runEditor(editor);
    // Re-queried so that a document saved in the editor shows in the list.
    BitBtn1Click();
}

bool DocListBase::refusedOpening()
{
    // Reads the current header row, so callers check that the list is active and non-empty first.
    if (!IsOpeningDocument(m_kind, headers()->field(m_kind.keyColumn).asString()))
        return false;
    Prompt::message(m_kind.openingDocumentRefused);
    return true;
}

void DocListBase::spSkinButton6Click()
{
    Dataset *list = headers();
    if (!list->isActive() || list->isEmpty() || refusedOpening())
        return;
    const QString number = list->field(m_kind.keyColumn).asString();
    // The stored lines go into the work table and the header is read before the editor is created;
    // with no stored header, the boxes keep what ini2Click set.
    DocLoader::loadLines(m_kind, number);
    const std::optional<DocHeader> stored = DocLoader::readHeader(m_kind, number);
    DocEditorBase *editor = createEditor();
    Guard::run([&] {
        editor->ini2Click();
        if (!m_kind.account.ledgerKind.isEmpty()) {
            // With ownRowOnly false, this takes the first ledger row for the number by zddh, of
            // any xh.
            if (const std::optional<double> paid = DocLoader::readPayment(number, false))
                namedChild<QLineEdit>(editor, QStringLiteral("Edit57"))
                    ->setText(ValueText::number(*paid));
        }
        if (stored)
            editor->showHeader(*stored);
        editor->retotalShown();
    });
    runEditor(editor);
    BitBtn1Click();
    // Re-querying moves the cursor, so it goes back to SelectedKey, or to the first row when that
    // document is no longer listed.
    Dataset *after = headers();
    if (!after->locate(m_kind.keyColumn, SelectedKey))
        after->first();
}

void DocListBase::spSkinButton1Click()
{
    Dataset *list = headers();
    if (!list->isActive() || list->isEmpty())
        return;
    if (refusedOpening() ||
        Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗？")) != Prompt::Yes)
        return;
    // Only the version the list shows: one re-saved or deleted elsewhere since, or a newer one
    // under its number, is left alone.
    if (!DeleteDocument(m_kind, list->field(m_kind.keyColumn).asString(),
                        list->field(QStringLiteral("savetoken")).asString()))
        Prompt::message(StaleDocument::message());
    BitBtn1Click();
}

void DocListBase::spSkinButton3Click()
{
    // Exports the header dataset as laid out in the document grid.
    ExportGridEhToXls(headers(), m_headerGrid);
}

void DocListBase::formClose()
{
    // Both datasets belong to the data module rather than the window, so they are closed here.
    lines()->close();
    headers()->close();
}
