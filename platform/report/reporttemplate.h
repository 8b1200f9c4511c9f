#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <qnamespace.h>

// The layout of a report as the designer edits it and the template file stores it. Lengths are
// millimetres, font sizes points.

struct ReportFont
{
    QString family = QStringLiteral("Noto Sans CJK SC");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont &) const = default;
};

// Sides of an item's frame, combined as flags.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// How an item looks on the page; shared by template items and prepared items.
struct ItemStyle
{
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = 0; // FrameSide flags
    double frameWidth = 0.2;

    bool operator==(const ItemStyle &) const = default;
};

enum class ItemKind { Text, Field };

struct ReportItem
{
    ItemKind kind = ItemKind::Text;
    QRectF rect; // within its band
    QString text;
    QString dataset; // a field item's dataset and field
    QString field;
    QString numberFormat; // e.g. "0.00", "#,##0.00"
    QString dateFormat;   // e.g. "yyyy-MM-dd"
    ItemStyle style;

    bool operator==(const ReportItem &) const = default;
};

// In the order they appear on a page.
enum class BandKind { PageHeader, Master, DetailHeader, Detail, Footer };

struct ReportBand
{
    BandKind kind = BandKind::PageHeader;
    double height = 10;
    QString dataset; // master and detail bands only
    QList<ReportItem> items;

    bool operator==(const ReportBand &) const = default;
};

enum class Paper { A4, HalfA4, ThirdA4, Custom };

struct PageSetup
{
    Paper paper = Paper::A4;
    QSizeF customSize{210, 297};
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};

    QSizeF size() const; // as printed, orientation applied
    QRectF contentRect() const;

    bool operator==(const PageSetup &) const = default;
};

struct ReportTemplate
{
    PageSetup page;
    ReportFont font;         // of new items
    QList<ReportBand> bands; // at most one of each kind, in page order

    ReportBand *band(BandKind kind);
    const ReportBand *band(BandKind kind) const;
    ReportBand &addBand(BandKind kind); // the existing one when there is one
    void removeBand(BandKind kind);

    bool operator==(const ReportTemplate &) const = default;
};

QSizeF paperSize(Paper paper); // portrait, before orientation
