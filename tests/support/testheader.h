#pragma once

#include "documents/docheader.h"
#include "documents/docloader.h"

#include <QDate>

// A header as a clerk fills one in: document `number` of `date` for the partner coded `partner`
// (named "名称" + code), the main warehouse, cash, `paid` paid now.
inline DocHeader testHeader(const QString &number, const QDate &date, const QString &partner,
                            double paid)
{
    DocHeader h;
    h.number = number;
    h.date = date;
    h.partnerCode = partner;
    h.partnerName = QStringLiteral("名称") + partner;
    h.warehouse = QStringLiteral("总仓");
    h.settlement = QStringLiteral("现金");
    h.paid = paid;
    return h;
}

// The version of document `number` as a list that read it now shows it (empty when none is
// stored).
inline QString storedVersion(const DocKind &kind, const QString &number)
{
    const std::optional<DocHeader> stored = DocLoader::readHeader(kind, number);
    return stored ? stored->version : QString();
}
