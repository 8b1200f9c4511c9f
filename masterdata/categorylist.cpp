/*
 * Assembles a category list window with a CategoryPane tree and the master grid side by side in a
 * splitter, both on the setup's one dataset, under a command row that subclasses fill through
 * commandButton and arrangeCommands. FormShow makes sure of the connection, fills the tree, opens
 * the dataset on every master row and starts a single-shot timer that expands the tree. A grid
 * click stores the current key in LocateKey, and locateKey returns to it later. Closing stops the
 * timer and closes the dataset.
 */
#include "categorylist.h"

#include "categorypane.h"

#include "core/dbware.h"
#include "core/listexport.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

void CategoryListForm::build()
{
    // Without a separate check dataset, the delete's row count runs on the grid's own dataset,
    // which is then left holding that category's rows.
    if (!m_setup.categoryCheck)
        m_setup.categoryCheck = m_setup.dataset;
    m_pane = new CategoryPane(m_setup.treeTable, m_setup.masterTable, m_setup.dataset, this);
    m_pane->enableEditing(m_setup.categoryCheck);

    dbgrid3 = new ListGrid(this);
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    dbgrid3->setColumns(m_setup.columns);
    dbgrid3->setDataset(m_setup.dataset);
    // The click runs through Guard::guarded, as the command buttons' actions do.
    connect(dbgrid3, &ListGrid::cellClicked, this, Guard::guarded([this] { dbgrid3CellClick(); }));

    BitBtn3 = commandButton("BitBtn3", QStringLiteral("导出Excel"), [this] { BitBtn3Click(); });
    BitBtn4 = commandButton("BitBtn4", QStringLiteral("返回"), [this] { close(); });
    BitBtn10 =
        commandButton("BitBtn10", QStringLiteral("树型展开"), [this] { m_pane->expandAll(); });
    BitBtn11 =
        commandButton("BitBtn11", QStringLiteral("树型收缩"), [this] { m_pane->collapseAll(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_pane);
    splitter->addWidget(dbgrid3);
    // Only the grid takes extra width; the tree starts at about 220 px.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 800});

    // The command row stays empty until the subclass calls arrangeCommands.
    m_commands = new QHBoxLayout;
    m_top = new QVBoxLayout(page());
    m_top->addLayout(m_commands);
    m_top->addWidget(splitter, 1);
}

QPushButton *CategoryListForm::commandButton(const char *name, const QString &caption,
                                             std::function<void()> action)
{
    QPushButton *button = namedButton(QString::fromLatin1(name), caption, this);
    connect(button, &QPushButton::clicked, this, Guard::guarded(std::move(action)));
    return button;
}

void CategoryListForm::arrangeCommands(const QList<QPushButton *> &buttons)
{
    for (QPushButton *button : buttons)
        m_commands->addWidget(button);
    // The trailing stretch packs the buttons to the left, so buttons from a second call would land
    // right of the stretch.
    m_commands->addStretch();
    // Tab then follows the layout, which is the order the buttons were given in.
    chainTabInLayoutOrder(this);
}

void CategoryListForm::addHint(const QString &text)
{
    auto *hint = new QLabel(text, this);
    hint->setStyleSheet(QStringLiteral("color: red"));
    // Index 0 puts each hint above the command row, and a later hint above an earlier one.
    m_top->insertWidget(0, hint);
}

void CategoryListForm::showWindow()
{
    Guard::run([this] { FormShow(); });
}

void CategoryListForm::FormShow()
{
    if (!dbhouse->adoconn->isConnected())
        dbhouse->EnsureConnected();
    m_pane->FormShow();
    // With root true the node ID 0 is ignored, so every row of the master table is listed, ordered
    // by iid.
    SetCategoryFilter(*m_setup.dataset, m_setup.masterTable, 0, true);
    m_setup.dataset->open();
    // Started only after the tree is filled and single-shot, so the tree expands once, 300 ms
    // later.
    Timer1->start();
}

void CategoryListForm::Timer1Timer()
{
    Timer1->stop();
    // Clicking the button runs the same expandAll as the operator's own click.
    BitBtn10->click();
}

void CategoryListForm::formClose()
{
    Timer1->stop();
    m_setup.dataset->close();
}

bool CategoryListForm::hasRows() const
{
    // A closed dataset counts as empty, so a click or an export before FormShow does nothing.
    return m_setup.dataset->isActive() && !m_setup.dataset->isEmpty();
}

void CategoryListForm::dbgrid3CellClick()
{
    // The whole key of the current row is kept for a later locateKey().
    if (hasRows())
        LocateKey = m_setup.dataset->field(m_setup.keyField).asString();
}

void CategoryListForm::BitBtn3Click()
{
    if (hasRows())
        ExportGridEhToXls(m_setup.dataset, dbgrid3);
}

void CategoryListForm::locateKey()
{
    // The two true flags make the match case-insensitive and by prefix: LocateKey "ab" finds
    // "AB01". Nothing happens while the dataset is closed.
    if (m_setup.dataset->isActive())
        m_setup.dataset->locate(m_setup.keyField, LocateKey, true, true);
}
