/*
 * A horizontal header for GridModel columns. It records the keyboard modifiers of each press so
 * they can be read after the click. It caches its size hint against the shown titles and the font.
 * Over the normal section painting, it draws a small triangle for each of the model's sort keys.
 */
#include "gridheader.h"

#include "gridmodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

GridHeader::GridHeader(GridModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_grid(model)
{
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // The modifiers are stored before the base handler runs, so anything reacting to this press
    // reads the keys of this press.
    m_pressModifiers = event->modifiers();
    QHeaderView::mousePressEvent(event);
}

// Every fill of the grid resets its rows, after which a plain header measures each title's text
// again, the larger part of showing a page; the measure is kept until a title, the hidden
// columns or the font change.
QSize GridHeader::sizeHint() const
{
    // A hidden column contributes an empty string and a shown one contributes '=' plus its title,
    // so a shown column with an empty title never compares equal to a hidden column.
    QStringList titles;
    titles.reserve(count());
    for (int section = 0; section < count(); ++section)
        titles << (isSectionHidden(section)
                       ? QString()
                       : QLatin1Char('=') + model()->headerData(section, orientation()).toString());
    // An invalid m_hint marks the first call; after that, the base measure is taken again only
    // when the titles or the font differ.
    if (!m_hint.isValid() || titles != m_hintTitles || font() != m_hintFont) {
        m_hint = QHeaderView::sizeHint();
        m_hintTitles = titles;
        m_hintFont = font();
    }
    return m_hint;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // save and restore keep whatever state the base painting leaves from affecting the arrows.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // sortBy keeps at most one key per column, so each section gets at most one arrow.
    for (const GridModel::SortKey &key : m_grid->sortKeys()) {
        if (key.column != logicalIndex)
            continue;
        const int size = 4;
        // The arrow is centred 8 pixels left of the section's right edge. With size 4 it is 8
        // pixels wide and 5 high, and it points up for ascending order and down for descending.
        const QPoint centre(rect.right() - 2 * size, rect.center().y());
        QPolygon arrow;
        if (key.ascending)
            arrow << centre + QPoint(-size, size / 2) << centre + QPoint(size, size / 2)
                  << centre + QPoint(0, -size / 2 - 1);
        else
            arrow << centre + QPoint(-size, -size / 2) << centre + QPoint(size, -size / 2)
                  << centre + QPoint(0, size / 2 + 1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(arrow);
        painter->restore();
    }
}
