/*
 * Page sizes in millimetres and the template's bands, which addBand keeps in ascending BandKind
 * order with one band per kind.
 */
#include "reporttemplate.h"

#include <algorithm>

QSizeF paperSize(Paper paper)
{
    switch (paper) {
    case Paper::A4:
        return {210, 297};
    case Paper::HalfA4:
        return {210, 148.5};
    case Paper::ThirdA4:
        return {210, 99};
    case Paper::Custom:
        break;
    }
    // Custom, and any value not listed, give an empty size; size() uses customSize for Custom.
    return {};
}

QSizeF PageSetup::size() const
{
    const QSizeF s = paper == Paper::Custom ? customSize : paperSize(paper);
    // Landscape swaps the sides, so A4 becomes 297 × 210 mm.
    return landscape ? s.transposed() : s;
}

QRectF PageSetup::contentRect() const
{
    // A4 with 20 mm margins on every side gives a rect at (20, 20) of 170 × 257 mm.
    return QRectF(QPointF(0, 0), size()).marginsRemoved(margins);
}

ReportBand *ReportTemplate::band(BandKind kind)
{
    for (ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const ReportBand *ReportTemplate::band(BandKind kind) const
{
    for (const ReportBand &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportBand &ReportTemplate::addBand(BandKind kind)
{
    if (ReportBand *existing = band(kind))
        return *existing;
    // The band is inserted before the first band of a greater kind, or at the end, so the order
    // stays sorted. The returned reference points into bands and holds only until bands changes.
    const auto at = std::find_if(bands.begin(), bands.end(),
                                 [kind](const ReportBand &b) { return b.kind > kind; });
    ReportBand fresh;
    fresh.kind = kind;
    return *bands.insert(at, fresh);
}

void ReportTemplate::removeBand(BandKind kind)
{
    // Every band of that kind is removed.
    bands.removeIf([kind](const ReportBand &b) { return b.kind == kind; });
}
