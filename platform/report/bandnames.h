/*
 * Gives each band kind its caption for the designer, and lists the kinds.
 */
#pragma once

#include "reporttemplate.h"

#include <QString>

// The designer's names of the bands.
namespace BandNames {

inline QString caption(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::Master:
        return QStringLiteral("主项数据");
    case BandKind::DetailHeader:
        return QStringLiteral("明细表头");
    case BandKind::Detail:
        return QStringLiteral("明细数据");
    case BandKind::Footer:
        return QStringLiteral("页脚");
    }
    // Reached only for a value outside the five cases above, which yields an empty caption.
    return QString();
}

// The same five kinds, in the order the switch names them.
constexpr BandKind All[] = {BandKind::PageHeader, BandKind::Master, BandKind::DetailHeader,
                            BandKind::Detail, BandKind::Footer};

} // namespace BandNames
