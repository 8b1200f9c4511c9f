/*
 * A find dialog over a ListGrid. The constructor lays out the search text, the column choice, the
 * match choice and the case box. prepare refills the column choice from the grid's model and keeps
 * the earlier choice by its title. findNext builds a GridSearch from the controls and moves the
 * dataset's current record to the next matching row. Closing only hides the dialog, so the
 * settings stay in place between uses.
 */
#include "gridfinddialog.h"

#include "gridmodel.h"
#include "gridsearch.h"
#include "listgrid.h"
#include "platform/db/dataset.h"
#include "platform/ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GridFindDialog::GridFindDialog(ListGrid *grid)
    : QDialog(grid), m_grid(grid), m_text(new QLineEdit(this)), m_column(new QComboBox(this)),
      m_match(new QComboBox(this)),
      m_caseSensitive(new QCheckBox(QStringLiteral("区分大小写"), this)), m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("查找"));
    // The order of these items must follow GridSearch::Match, because findNext casts the current
    // index straight to that enum.
    m_match->addItems(
        {QStringLiteral("字段任意部分"), QStringLiteral("整个字段"), QStringLiteral("字段开头")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找内容："), m_text);
    form->addRow(QStringLiteral("查找范围："), m_column);
    form->addRow(QStringLiteral("匹配方式："), m_match);
    form->addRow(QString(), m_caseSensitive);
    auto *find = new QPushButton(QStringLiteral("查找下一个"), this);
    find->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(find);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, &GridFindDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void GridFindDialog::prepare()
{
    const QString chosen = m_column->currentText();
    m_column->clear();
    // The data -1 stands for every column. Each other item carries its model column index, so
    // findNext reads the column from the item data and not from the item's position.
    m_column->addItem(QStringLiteral("所有列"), -1);
    const QList<GridColumn> &columns = m_grid->model()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).visible && !columns.at(c).isTick())
            m_column->addItem(columns.at(c).title, c);
    // findText gives -1 when the earlier title is gone, and max turns that into item 0, which is
    // all columns.
    m_column->setCurrentIndex(std::max(0, m_column->findText(chosen)));
    m_status->clear();
    m_text->selectAll();
    m_text->setFocus();
}

bool GridFindDialog::findNext()
{
    Dataset *dataset = m_grid->dataset();
    if (!dataset || !dataset->isActive())
        return false;
    GridSearch search;
    search.text = m_text->text();
    search.column = m_column->currentData().toInt();
    search.match = GridSearch::Match(m_match->currentIndex());
    search.caseSensitive = m_caseSensitive->isChecked();
    // The search starts one row below the current record, so repeated clicks step onward: with the
    // current record at 5, the search starts at row 6.
    const int row = search.findRow(*m_grid->model(), dataset->recNo() + 1);
    if (row < 0) {
        m_status->setText(QStringLiteral("没有找到"));
        return false;
    }
    m_status->clear();
    // The record number is set through Guard::run, and its result is what findNext returns.
    return Guard::run([&] { dataset->setRecNo(row); });
}
