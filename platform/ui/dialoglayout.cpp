/*
 * Helpers for building dialogs: named buttons and edits, box widths, a right-aligned button row, a
 * title-and-close frame, and tab order. chainTabInLayoutOrder walks the window's layout tree depth
 * first through collectControls. That walk puts grid items in row-then-column order and stops at
 * each widget that takes Tab focus. It descends into tab widgets, layouts, splitters and other
 * containers. Consecutive controls are then linked with setTabOrder.
 */
#include "dialoglayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace {

void collectControls(QWidget *widget, QList<QWidget *> &controls);

// Items are visited in insertion order, except in a grid, where a stable sort by (row, column)
// puts them in reading order; items sharing a cell keep insertion order.
void collectControls(QLayout *layout, QList<QWidget *> &controls)
{
    QList<int> order;
    for (int i = 0; i < layout->count(); ++i)
        order << i;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        const auto place = [grid](int i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return std::pair(row, column);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&place](int a, int b) { return place(a) < place(b); });
    }
    for (int i : std::as_const(order)) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            collectControls(widget, controls);
        else if (QLayout *inner = item->layout())
            collectControls(inner, controls);
    }
}

// The cases are tried in order. A separate window is skipped, and a widget that takes Tab focus is
// collected without descending into it. A tab widget gives its bar, then each page. After that
// come the widget's own layout, a splitter's panes, and finally the direct children.
void collectControls(QWidget *widget, QList<QWidget *> &controls)
{
    if (widget->isWindow())
        return;
    if (widget->focusPolicy() & Qt::TabFocus) {
        controls << widget;
        return;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        controls << tabs->tabBar();
        for (int page = 0; page < tabs->count(); ++page)
            collectControls(tabs->widget(page), controls);
        return;
    }
    if (QLayout *layout = widget->layout()) {
        collectControls(layout, controls);
        return;
    }
    if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
        for (int i = 0; i < splitter->count(); ++i)
            collectControls(splitter->widget(i), controls);
        return;
    }
    // A scroll area: its page.
    const auto children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Without a layout, the children are visited in the parent's child order.
    for (QWidget *child : children)
        collectControls(child, controls);
}

} // namespace

QPushButton *namedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit *namedEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

void keepBoxWidth(QLineEdit *box, const QString &text)
{
    // A box given a maximum width is left alone.
    if (box->maximumWidth() < QWIDGETSIZE_MAX)
        return;
    // The size hint holds 17 'x' besides the frame and margins.
    const QFontMetrics metrics = box->fontMetrics();
    // The hint less 17 'x' widths is the frame and margins alone, and adding the text's width
    // gives what it needs. With a 7-pixel 'x' and a hint of 139, a 90-pixel text asks for 139 -
    // 119 + 90 = 110.
    const int width = box->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')) +
                      metrics.horizontalAdvance(text);
    // Only widens: a larger minimum already set stays.
    if (box->minimumWidth() < width)
        box->setMinimumWidth(width);
}

void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    // Each widget is put after the one before it; with one or no widget nothing is set.
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void chainTabInLayoutOrder(QWidget *window)
{
    QList<QWidget *> controls;
    if (QLayout *layout = window->layout())
        collectControls(layout, controls);
    // Consecutive pairs form the chain; a window with one control or none is left unchanged.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first so the buttons sit at the right edge.
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

void setDialogFrame(QWidget *dialog)
{
    // CustomizeWindowHint turns off the default decorations, so only the listed title and close
    // hints apply. Of the old flags, only stay-on-top is kept.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint |
                           (dialog->windowFlags() & Qt::WindowStaysOnTopHint));
}
