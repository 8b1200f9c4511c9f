#pragma once

#include "reporttemplate.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// A report laid out into pages: every item has its final text and place on its page.
struct PreparedItem
{
    QRectF rect; // on the page, millimetres from its top left corner
    QString text;
    ItemStyle style;

    bool operator==(const PreparedItem &) const = default;
};

struct PreparedPage
{
    QSizeF size; // millimetres
    QList<PreparedItem> items;

    QStringList texts() const; // the items' texts in layout order
    bool operator==(const PreparedPage &) const = default;
};

using PreparedReport = QList<PreparedPage>;

// Draws an item's frame, and its text in the painter's pen, into a rectangle of the device.
void paintItem(QPainter &painter, const QRectF &rect, const ItemStyle &style, const QString &text,
               double pixelsPerMm);

// Draws a page at the given scale with its top left corner at origin (device pixels). The
// font sizes follow the scale, whatever resolution the device has.
void paintPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm,
               const QPointF &origin = QPointF());
