/*
 * A modal dialog base that sets a category tree pane beside a grid over the caller's dataset, with
 * a search row above and command buttons below. The constructor builds every control from the
 * setup and creates only the buttons whose object names are non-empty. It wires "选择" to the
 * virtual beforeChoose and then result 6, "取消" and "返回" to result 7, and search, add and modify to
 * the virtual hooks. The first show runs FormShow, which hands the pane its own FormShow, focuses
 * the grid and starts the expand timer when there is an expand button.
 */
#include "categorypicker.h"

#include "categorypane.h"

#include "core/rights.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

CategoryPicker::CategoryPicker(QWidget *owner, const CategoryPickerSetup &setup)
    : QDialog(owner), Edit1(new QLineEdit(this)), dbgrid3(new ListGrid(this)),
      searchLabel(new QLabel(setup.searchLabel, this)), m_setup(setup),
      m_pane(new CategoryPane(setup.treeTable, setup.masterTable, setup.dataset, this)),
      m_searchRow(new QHBoxLayout)
{
    setWindowTitle(setup.caption);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    dbgrid3->setColumns(setup.columns);
    dbgrid3->setDataset(setup.dataset);
    // Enter on a row goes through the virtual gridEnter, so a subclass can act on the row first,
    // while a double click clicks "选择" directly. m_choose is assigned further down, and the
    // lambdas read it only when they fire.
    connect(dbgrid3->view(), &GridView::rowChosen, this, Guard::guarded([this] { gridEnter(); }));
    connect(dbgrid3->view(), &QAbstractItemView::doubleClicked, this,
            Guard::guarded([this] { m_choose->click(); }));

    const PickerButtonNames &names = setup.buttons;
    // button() gives nullptr for an empty name. Every optional button is checked before use, but
    // search, choose and cancel are used unchecked, so their names must be given.
    m_search = button(names.search, QStringLiteral("查询"));
    m_choose = button(names.choose, QStringLiteral("选择"));
    m_cancel = button(names.cancel, QStringLiteral("取消"));
    m_add = button(names.add, QStringLiteral("新增"));
    m_modify = button(names.modify, QStringLiteral("修改"));
    m_back = button(names.back, QStringLiteral("返回"));
    m_expand = button(names.expand, QStringLiteral("树型展开"));
    m_collapse = button(names.collapse, QStringLiteral("树型收缩"));
    m_search->setDefault(true); // Enter in the search box searches
    // These start hidden whether or not they exist. offerEditing or the caller shows them.
    for (QPushButton *optional : {m_add, m_modify, m_back})
        if (optional)
            optional->hide();

    Guard::onClicked(m_search, this, &CategoryPicker::search);
    connect(m_choose, &QPushButton::clicked, this, Guard::guarded([this] {
                beforeChoose();
                // beforeChoose runs while the dialog is still open, and only then does the dialog
                // end with 6.
                done(6);
            }));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(7); });
    if (m_back)
        connect(m_back, &QPushButton::clicked, this, [this] { done(7); });
    if (m_add)
        Guard::onClicked(m_add, this, &CategoryPicker::addClicked);
    if (m_modify)
        Guard::onClicked(m_modify, this, &CategoryPicker::modifyClicked);
    // FormShow starts this single-shot timer, so 300 ms after the first show it clicks "树型展开" as
    // if the operator had.
    if (m_expand) {
        connect(m_expand, &QPushButton::clicked, m_pane, &CategoryPane::expandAll);
        m_expandTimer = new QTimer(this);
        m_expandTimer->setObjectName(QStringLiteral("Timer2"));
        m_expandTimer->setInterval(300);
        m_expandTimer->setSingleShot(true);
        connect(m_expandTimer, &QTimer::timeout, m_expand, &QPushButton::click);
    }
    if (m_collapse)
        connect(m_collapse, &QPushButton::clicked, m_pane, &CategoryPane::collapseAll);

    m_searchRow->addWidget(Edit1, 1);
    m_searchRow->addWidget(m_search);
    auto *search = new QVBoxLayout;
    search->addWidget(searchLabel);
    search->addLayout(m_searchRow);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {m_expand, m_collapse, m_add, m_modify})
        if (b)
            commands->addWidget(b);
    commands->addStretch();
    for (QPushButton *b : {m_choose, m_cancel, m_back})
        if (b)
            commands->addWidget(b);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_pane);
    splitter->addWidget(dbgrid3);
    // Index 1 is the grid, so extra width goes to the grid. The tree starts at 200 pixels and the
    // grid at 700.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(splitter, 1);
    layout->addLayout(commands);
    resize(960, 600);
}

CategoryPicker::~CategoryPicker() = default;

QPushButton *CategoryPicker::button(const QString &name, const QString &caption)
{
    // For an empty name no widget is created, and the caller's member stays null.
    return name.isEmpty() ? nullptr : namedButton(name, caption, this);
}

void CategoryPicker::addToSearchRow(QWidget *widget)
{
    // Added widgets follow the search button, in call order.
    m_searchRow->addWidget(widget);
}

bool CategoryPicker::hasRows() const
{
    // A closed dataset counts as having no rows, just like an open, empty one.
    return m_setup.dataset->isActive() && !m_setup.dataset->isEmpty();
}

void CategoryPicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown limits FormShow to the first show. A later show, for example after a minimise,
    // leaves the tree, focus and timer as they are.
    if (!m_shown) {
        m_shown = true;
        Guard::run([this] { FormShow(); });
    }
}

void CategoryPicker::offerEditing()
{
    // Visibility follows the right each time this is called, so it can also hide buttons a caller
    // showed.
    const bool granted = Rights::holds(m_setup.editRight);
    for (QPushButton *b : {m_add, m_modify})
        if (b)
            b->setVisible(granted);
}

void CategoryPicker::FormShow()
{
    m_pane->FormShow();
    dbgrid3->setFocus();
    if (m_expandTimer)
        m_expandTimer->start();
}

void CategoryPicker::gridEnter()
{
    // The default does exactly what a click on "选择" does, including beforeChoose and result 6.
    m_choose->click();
}
